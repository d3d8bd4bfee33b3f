#pragma once
// The names of the schema: every tag and attribute name the store itself writes into a site.
//
// The store's document keeps these in its dictionary, shared by every node that bears one, and
// no other name: a name that only a user's file brought in is the node's own copy and goes with
// the node (XmlDocument::adopt), so that what imports leave behind never outgrows what the sites
// held now need. The admission weighs those copies (SiteFileAdmission).

#include <span>
#include <string_view>

namespace configstore {

[[nodiscard]] std::span<const std::string_view> SiteNames();
[[nodiscard]] bool IsSiteName(std::string_view name);

} // namespace configstore
