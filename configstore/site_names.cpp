#include "site_names.h"

#include <algorithm>
#include <array>

namespace configstore {

namespace {

// Sorted, for the search. A name the store writes that is missing here costs a copy per node
// that bears it in an imported site, nothing more; the tests hold the list to what the store
// writes.
constexpr std::array<std::string_view, 37> kNames = {
    "ATTENDANT_TAG_ADDRESS", "CAMERA",         "CAMERAS",          "CAMERA_NUMBER",   "CAMERA_PRESETS",
    "CARD_TERMINAL_ADDRESS", "COMMENT",        "CONFIG",           "DISPENSER",       "DISPENSER_ADDRESS",
    "DISPENSER_LOOP",        "DISPENSER_MAP",  "DWELL_TIME",       "EVENT",           "INPORT",
    "INTEREST_ZONE",         "INTEREST_ZONES", "INTERFACE",        "INTERVISIT_TIME", "MOVABLE_FLAG",
    "NAME",                  "NUMBER",         "OUTPORT",          "POS",             "POSCONFIG",
    "PRESET",                "PRESETS",        "PRESET_NUMBER",    "PRIORITIES",      "PRIORITY",
    "SITE",                  "TASK",           "TASKS",            "TEXT",            "TIMES",
    "TRANSITION_PRIORITY",   "TYPE",
};

static_assert(std::is_sorted(kNames.begin(), kNames.end()));

} // namespace

std::span<const std::string_view> SiteNames()
{
    return kNames;
}

bool IsSiteName(std::string_view name)
{
    return std::binary_search(kNames.begin(), kNames.end(), name);
}

} // namespace configstore
