// What every member of the site data object answers in each state it can be in.

#include "site_test_support.h"

namespace services::testing {
namespace {

// The order of these values is the order of each row's `expected` array: the main test casts the
// loop index 0 to 3 to a State and uses the same index to pick the expected result.
enum class State { Uninitialised, StorageReady, SiteLoaded, ReadFromUnit };

struct MemberRow
{
    // Used only in the failure message, together with the state's name.
    const char *member;
    // Each call receives the fixture's exported file, which ExportSite and ImportSite need; every
    // other call ignores it.
    std::function<HRESULT(OrvexConfigData &, const std::string &file)> call;
    // Expected in the order of State.
    std::array<HRESULT, 4> expected;
};

const std::string kDefault = "Default";
// No state that enter() builds creates this name, so NewSite(&kOther) and DeleteSite(&kOther) work
// on a site other than the one enter() makes.
const std::string kOther = "Other";

// Builds a row call for any Retrieve member from its member pointer. The table handed out is
// thrown away, because only the HRESULT is compared.
template <typename Interface>
auto retrieve(HRESULT (IOrvexConfigData::*member)(std::shared_ptr<Interface> *))
{
    return [member](OrvexConfigData &site, const std::string &) {
        std::shared_ptr<Interface> table;
        return (site.*member)(&table);
    };
}

const std::vector<MemberRow> &rows()
{
    // Only InitializeStorage and UnInitializeStorage answer anything but this code before storage
    // is initialised.
    constexpr HRESULT U = E_UNEXPECTED;
    // Built once and shared by every iteration. The rows are independent because the test resets
    // and rebuilds the state before each call.
    static const std::vector<MemberRow> table = {
        {"LoadSite", [](auto &s, auto &) { return s.LoadSite(&kDefault); }, {U, S_OK, S_FALSE, S_FALSE}},
        {"GetDwellTime", [](auto &s, auto &) { std::int16_t t; return s.GetDwellTime(1, &t); }, {U, U, S_OK, S_OK}},
        {"SetDwellTime", [](auto &s, auto &) { return s.SetDwellTime(1, 5); }, {U, U, S_OK, S_OK}},
        {"GetIntervisitTime", [](auto &s, auto &) { std::int16_t t; return s.GetIntervisitTime(5, &t); },
         {U, U, S_OK, S_OK}},
        {"SetIntervisitTime", [](auto &s, auto &) { return s.SetIntervisitTime(5, 5); }, {U, U, S_OK, S_OK}},
        {"RetrieveDevice", retrieve(&IOrvexConfigData::RetrieveDevice), {U, U, S_OK, S_OK}},
        {"RetrieveDispenser", retrieve(&IOrvexConfigData::RetrieveDispenser), {U, U, S_OK, S_OK}},
        {"RetrieveEvent", retrieve(&IOrvexConfigData::RetrieveEvent), {U, U, S_OK, S_OK}},
        {"RetrieveCamera", retrieve(&IOrvexConfigData::RetrieveCamera), {U, U, S_OK, S_OK}},
        {"RetrievePOS", retrieve(&IOrvexConfigData::RetrievePOS), {U, U, S_OK, S_OK}},
        // A site read from the unit into no stored site has nowhere to be saved.
        {"Save", [](auto &s, auto &) { return s.Save(); }, {U, U, S_OK, U}},
        {"NewSite", [](auto &s, auto &) { return s.NewSite(&kOther); }, {U, S_OK, S_OK, S_OK}},
        {"ExportSite", [](auto &s, auto &f) { return s.ExportSite(&kDefault, &f); }, {U, S_OK, S_OK, S_OK}},
        {"ImportSite", [](auto &s, auto &f) { return s.ImportSite(&kDefault, &f); }, {U, S_OK, E_FAIL, E_FAIL}},
        {"UnloadSite", [](auto &s, auto &) { return s.UnloadSite(); }, {U, S_OK, S_OK, S_OK}},
        {"DeleteSite", [](auto &s, auto &) { return s.DeleteSite(&kOther); }, {U, S_FALSE, E_ABORT, E_ABORT}},
        {"EnumSites",
         [](auto &s, auto &) {
             std::vector<std::string> sites;
             std::int32_t count = 0;
             return s.EnumSites(&sites, &count);
         },
         {U, S_OK, S_OK, S_OK}},
        {"UnInitializeStorage", [](auto &s, auto &) { return s.UnInitializeStorage(); }, {S_OK, S_OK, S_OK, S_OK}},
        {"UnloadSiteButKeepCameraData", [](auto &s, auto &) { return s.UnloadSiteButKeepCameraData(); },
         {U, S_OK, S_OK, S_OK}},
        {"InitializeStorage", [](auto &s, auto &) { return s.InitializeStorage(); }, {S_OK, S_OK, S_OK, S_OK}},
    };
    return table;
}

class TheSiteData : public SiteOverStore
{
protected:
    // enter() exports the new site here, so ImportSite in later calls reads a file that exists.
    const std::string siteFile = folder.file("default.ovx");

    // Expects storage to be uninitialised when called. A failing ASSERT here returns only from
    // enter(); the failure is still recorded on the test.
    void enter(State state)
    {
        if (state == State::Uninitialised)
            return;
        // The three initialised states all share these steps. StorageReady stops after them with a
        // site stored and exported but not loaded.
        ASSERT_EQ(site.InitializeStorage(), S_OK);
        ASSERT_EQ(site.NewSite(&defaultName), S_OK);
        ASSERT_EQ(site.ExportSite(&defaultName, &siteFile), S_OK);
        if (state == State::SiteLoaded) {
            ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
        }
        // ReadFromUnit never loads the stored site; it takes the site from the unit instead.
        if (state == State::ReadFromUnit) {
            ASSERT_EQ(site.RequestSiteFromUnit(), S_OK);
        }
    }
};

TEST_F(TheSiteData, AnswersEveryMemberAsItsStateAllows)
{
    const char *names[] = {"uninitialised", "storage ready", "site loaded", "read from unit"};
    for (const auto &row : rows()) {
        for (int s = 0; s < 4; ++s) {
            // Returns to Uninitialised before every call. Its result goes unchecked because rows()
            // expects S_OK from it in every state.
            site.UnInitializeStorage();
            enter(static_cast<State>(s));
            // On failure this reports, for example, "Save when read from unit".
            EXPECT_EQ(row.call(site, siteFile), row.expected.at(static_cast<std::size_t>(s)))
                << row.member << " when " << names[s];
        }
    }
}

// Every Save that the state refuses says why, as a failed save of the site does: the client's
// box has more to show than the code.
TEST_F(TheSiteData, GivesTheReasonOfEachSaveItRefuses)
{
    const std::string noStorage = "the storage is not initialised";
    const std::string noSite = "no site is loaded";
    const struct
    {
        const char *legend;
        State state;
        std::function<void(OrvexConfigData &)> then;
        std::string reason;
    } cases[] = {
        {"before InitializeStorage", State::Uninitialised, [](auto &) {}, noStorage},
        {"with no site loaded", State::StorageReady, [](auto &) {}, noSite},
        {"after UnloadSite", State::SiteLoaded, [](auto &s) { ASSERT_EQ(s.UnloadSite(), S_OK); }, noSite},
        {"after UnInitializeStorage", State::SiteLoaded, [](auto &s) { ASSERT_EQ(s.UnInitializeStorage(), S_OK); },
         noStorage},
        {"with a site read from the unit into no stored site", State::ReadFromUnit, [](auto &) {},
         "the site read from the unit has no stored site to be saved into"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.legend);
        site.UnInitializeStorage();
        enter(c.state);
        // `then` moves the site out of the state enter() built, for example unloading a loaded
        // site, so that each refusal is reached by a different path.
        c.then(site);
        std::string reason;
        (void)site.GetErrorDescription(&reason);
        // Every case expects the same code, so only the description tells the cases apart.
        EXPECT_EQ(site.Save(), E_UNEXPECTED);
        EXPECT_EQ(site.GetErrorDescription(&reason), S_OK);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(TheSiteData, RefusesNullPointers)
{
    // Storage is ready with a stored site, so the site-level members can be checked with nothing
    // loaded. The site is then loaded for the Retrieve members, which refuse to answer before
    // that.
    enter(State::StorageReady);
    EXPECT_EQ(site.LoadSite(nullptr), E_POINTER);
    EXPECT_EQ(site.NewSite(nullptr), E_POINTER);
    EXPECT_EQ(site.ExportSite(&defaultName, nullptr), E_POINTER);
    EXPECT_EQ(site.ImportSite(nullptr, &defaultName), E_POINTER);
    EXPECT_EQ(site.DeleteSite(nullptr), E_POINTER);
    EXPECT_EQ(site.EnumSites(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    EXPECT_EQ(site.RetrieveDevice(nullptr), E_POINTER);
    EXPECT_EQ(site.RetrievePOS(nullptr), E_POINTER);
    // The pointer comes before the priority.
    EXPECT_EQ(site.GetDwellTime(9, nullptr), E_POINTER);
}

TEST_F(TheSiteData, RefusesPrioritiesOutsideOneToFive)
{
    enter(State::SiteLoaded);
    std::int16_t time = 0;
    // 0 and 6 lie just outside the accepted range of 1 to 5, and -1 checks a negative priority.
    for (std::int16_t priority : {0, 6, -1}) {
        EXPECT_EQ(site.GetDwellTime(priority, &time), E_INVALIDARG);
        EXPECT_EQ(site.GetIntervisitTime(priority, &time), E_INVALIDARG);
        EXPECT_EQ(site.SetDwellTime(priority, 3), E_INVALIDARG);
        EXPECT_EQ(site.SetIntervisitTime(priority, 3), E_INVALIDARG);
    }
    // Only the priority is range-checked, not the time: -7 is stored and read back unchanged.
    ASSERT_EQ(site.SetIntervisitTime(5, -7), S_OK);
    ASSERT_EQ(site.GetIntervisitTime(5, &time), S_OK);
    EXPECT_EQ(time, -7);
}

TEST_F(TheSiteData, KeepsHandingOutTheSameTablesAcrossUnloads)
{
    enter(State::SiteLoaded);
    std::shared_ptr<ICameraData> before, after;
    ASSERT_EQ(site.RetrieveCamera(&before), S_OK);
    std::int16_t camera = 0;
    // Adds camera 3 so that the count read after UnloadSite shows the same table object being
    // emptied, not replaced.
    before->NewCamera(3, &camera);
    ASSERT_EQ(site.UnloadSite(), S_OK);
    std::int16_t count = -1;
    ASSERT_EQ(before->CountCameras(&count), S_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(site.LoadSite(&defaultName), S_OK);
    ASSERT_EQ(site.RetrieveCamera(&after), S_OK);
    // Equal shared pointers mean the table handed out before the unload is the very object handed
    // out after the reload.
    EXPECT_EQ(before, after);
    // A table held past the end of storage is still safe to use, and answers as there were no
    // storage.
    ASSERT_EQ(site.UnInitializeStorage(), S_OK);
    EXPECT_EQ(before->NewCamera(4, &camera), E_UNEXPECTED);
}

TEST_F(TheSiteData, ZeroesTheTimesWhenUnloading)
{
    enter(State::SiteLoaded);
    // A new stored site has every time at 1.
    std::int16_t time = 0;
    ASSERT_EQ(site.GetDwellTime(3, &time), S_OK);
    EXPECT_EQ(time, 1);
    // A site that was never loaded answers GetDwellTime with E_UNEXPECTED (see rows()). After this
    // unload it still answers S_OK, but with the time set to 0.
    ASSERT_EQ(site.UnloadSiteButKeepCameraData(), S_OK);
    ASSERT_EQ(site.GetDwellTime(3, &time), S_OK);
    EXPECT_EQ(time, 0);
}

} // namespace
} // namespace services::testing
