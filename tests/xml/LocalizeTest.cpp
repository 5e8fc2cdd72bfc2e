// The localization file: loading, lookups, flags and numbers, the user's
// language, and the file the programs ship.
#include "KaLocalize.h"
#include "KaXParsr.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

namespace {

// KAMITRA_DATA_DIR has to be a string literal set by the build, since it is joined to the file
// name at compile time.
QString ShippedFile() { return QStringLiteral(KAMITRA_DATA_DIR "/kalocalize.xml"); }

// Returns the full path for a loader to open. The local QFile closes on return, which flushes the
// bytes first; a file of the same name is overwritten.
QString WriteFile(const QString& Name, const QByteArray& Bytes)
{
    const QString Path = kamitra::test::PrivateDir() + "/" + Name;
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Path;
}

// The tests below address these countries by position: 0 United States, 1 the one without a name,
// 2 United Kingdom, 3 Uruguay. A country added anywhere but at the end shifts those numbers, and
// any addition changes the expected counts and name list.
const QByteArray SmallFile = R"(<?xml version="1.0"?>
<AddressDefinition>
  <LegalValue Name="Nowhere" Value="NW"/>
  <Countries>
    <Country Name="United States">
      <Language Name="English" ID="9" SubID="1"/>
      <State Caption="State" UseAbbr="yes"><LegalValue Name="Ohio" Value="OH"/><LegalValue Name="Utah" Value="UT"/></State>
      <Zipcode Caption="ZIP Code"/>
    </Country>
    <Country>
      <Language Name="Unreadable" ID="x" SubID=""/>
    </Country>
    <Country Name="United Kingdom">
      <Language Name="English" ID="9" SubID="2"/>
      <Address4 Caption="Locality" Visible="ON"/>
      <City Visible="maybe"/>
      <State Visible="no"/>
    </Country>
    <Country Name="Uruguay"><Language Name="Spanish" ID="10" SubID="14"/></Country>
  </Countries>
  <LegalValue Name="After" Value="AF"/>
</AddressDefinition>
)";

// Gives each test its own Localization, freshly loaded from SmallFile, so a test may reload or
// append without affecting the next.
class LocalizeFile : public testing::Test {
protected:
    void SetUp() override { Localization.LoadCountries(WriteFile("small.xml", SmallFile), false); }
    TKaLocalization Localization;
};

TEST_F(LocalizeFile, ReadsCountriesInOrder)
{
    QStringList Names;
    Localization.CountryNamesToList(Names);
    // A Country without a Name gives a country with an empty name.
    EXPECT_EQ(Names, (QStringList{"United States", "", "United Kingdom", "Uruguay"}));
}

// "Nowhere" stands before the countries and "After" behind them; neither may end up in the states
// of a neighbouring country.
TEST_F(LocalizeFile, LegalValuesOutsideACountryAreIgnored)
{
    QStringList States;
    Localization.StateNamesToList(0, States);
    EXPECT_EQ(States, (QStringList{"Ohio", "Utah"}));
    EXPECT_EQ(Localization.Countries().Items(0)->States().Items(1)->Abbr(), "UT");
    // Country 2 has a State element but no values in it; 1 and 3 have no State at all. The list
    // still holds Ohio and Utah at the start, so an empty result also shows that the call clears
    // it.
    for (const int Empty : {1, 2, 3}) {
        Localization.StateNamesToList(Empty, States);
        EXPECT_TRUE(States.isEmpty());
    }
    States << "stale";
    // An index past the last country clears the list too, rather than leaving the caller's old
    // entries in it.
    Localization.StateNamesToList(9, States);
    EXPECT_TRUE(States.isEmpty());
}

TEST_F(LocalizeFile, AppliesCaptionsAndVisibilities)
{
    const TKaLocalizeCountryItem* Us = Localization.Countries().Items(0);
    EXPECT_EQ(Us->StateCaption(), "State");
    EXPECT_TRUE(Us->StateUseAbbr());
    // SmallFile has no attribute for this flag, so it stays at its initial false.
    EXPECT_FALSE(Us->StateDupAbbr());
    EXPECT_EQ(Us->ZipCaption(), "ZIP Code");
    // Untouched fields keep their initial values.
    EXPECT_EQ(Us->Address1Caption(), "Address");
    EXPECT_EQ(Us->CityCaption(), "City");
    EXPECT_FALSE(Us->Address4Visible());

    const TKaLocalizeCountryItem* Uk = Localization.Countries().Items(2);
    EXPECT_TRUE(Uk->Address4Visible());  // "ON"
    EXPECT_EQ(Uk->Address4Caption(), "Locality");
    EXPECT_TRUE(Uk->CityVisible());  // "maybe" keeps the default
    EXPECT_FALSE(Uk->StatesVisible());
    // The United Kingdom's State element sets only Visible, so the caption keeps its initial
    // value; the United States replaced it with "State".
    EXPECT_EQ(Uk->StateCaption(), "Province");
}

// Covers both ways a number can be unreadable: letters in ID and an empty SubID. The language
// itself is still kept, under its name.
TEST_F(LocalizeFile, UnreadableNumbersGiveMinusOne)
{
    const TKaLocalizeLanguageItem* Language = Localization.Countries().Items(1)->Languages().Items(0);
    EXPECT_EQ(Language->Name(), "Unreadable");
    EXPECT_EQ(Language->LanguageID(), -1);
    EXPECT_EQ(Language->SubLanguageID(), -1);
}

// Case doesn't matter and the first match wins: "uni" fits countries 0 and 2 and gives 0, while
// "UNITED K" fits only 2. Empty text finds nothing, although country 1 has an empty name, and
// "Kingdom" fails because it is not at the start.
TEST_F(LocalizeFile, FindsCountriesByNamePrefix)
{
    const struct {
        const char* Text;
        int Index;
    } Cases[] = {{"uni", 0}, {"UNITED K", 2}, {"United Kingdom", 2}, {"uru", 3}, {"", -1}, {"x", -1}, {"Kingdom", -1}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Localization.FindCountryByName(Case.Text), Case.Index) << Case.Text;
}

// A Windows language identifier holds the language in its low ten bits and the sub-language above
// them: 0x380A is 14 * 1024 + 10, the ID 10 and SubID 14 of Uruguay. A sub-language of 0 accepts
// any country with that language, but one that is set and not listed gives -1, with no fallback to
// the language alone.
TEST_F(LocalizeFile, MatchesLanguagesBySubLanguageOrAnyWhenZero)
{
    const struct {
        int LanguageID;
        int Country;
    } Cases[] = {
        {0x0409, 0},   // English (United States)
        {0x0809, 2},   // English (United Kingdom)
        {0x0009, 0},   // English, sub-language 0: the first country listing it
        {0x0C09, -1},  // English (Australia): no such country here
        {0x380A, 3},   // Spanish (Uruguay)
        {0x000A, 3},  {0x0407, -1},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Localization.CountryForLanguage(Case.LanguageID), Case.Country) << std::hex << Case.LanguageID;
}

TEST_F(LocalizeFile, AppendAddsTheCountriesAgain)
{
    const QString Path = WriteFile("small.xml", SmallFile);
    Localization.LoadCountries(Path, true);
    // Four countries from SetUp plus four appended. The second United States at index 4 has its
    // own two states, so the values went to the new entry and not to the one already there.
    EXPECT_EQ(Localization.Countries().Count(), 8);
    EXPECT_EQ(Localization.Countries().Items(4)->Name(), "United States");
    EXPECT_EQ(Localization.Countries().Items(4)->States().Count(), 2);
    Localization.LoadCountries(Path, false);
    EXPECT_EQ(Localization.Countries().Count(), 4);
}

TEST_F(LocalizeFile, ABrokenFileKeepsWhatCameBeforeTheErrorAndSaysWhere)
{
    EXPECT_TRUE(Localization.LoadErrors().isEmpty());
    EXPECT_FALSE(Localization.LoadCountries(
        WriteFile("broken.xml", "<Countries><Country Name='A'/>\n<Country Name='B'><Bad</Countries>"), false));
    QStringList Names;
    Localization.CountryNamesToList(Names);
    EXPECT_EQ(Names, (QStringList{"A", "B"}));
    ASSERT_EQ(Localization.LoadErrors().size(), 1);
    EXPECT_TRUE(Localization.LoadErrors()[0].startsWith("Line: 2 ")) << Localization.LoadErrors()[0].toStdString();
    // A missing file leaves no countries behind, and says it was not found.
    const QString Missing = kamitra::test::PrivateDir() + "/missing.xml";
    EXPECT_FALSE(Localization.LoadCountries(Missing, false));
    EXPECT_EQ(Localization.Countries().Count(), 0);
    // Compares the whole list, so the message from the broken file must have been dropped as well.
    EXPECT_EQ(Localization.LoadErrors(), QStringList{"File " + Missing + " could not be found"});
    // A good file again: no errors left over.
    EXPECT_TRUE(Localization.LoadCountries(WriteFile("small.xml", SmallFile), false));
    EXPECT_TRUE(Localization.LoadErrors().isEmpty());
}

// Each recognised word is paired with the opposite default, so its result can't come from the
// default. Unknown text returns the default, as the two "maybe" rows show, and spaces are not
// trimmed: " yes" is unknown.
TEST(LocalizeValues, ParseFlag)
{
    const struct {
        const char* Text;
        bool Default;
        bool Result;
    } Cases[] = {
        {"yes", false, true},  {"ON", false, true},     {"t", false, true}, {"True", false, true},  {"1", false, true},
        {"no", true, false},   {"OFF", true, false},    {"f", true, false}, {"FALSE", true, false}, {"0", true, false},
        {"maybe", true, true}, {"maybe", false, false}, {"", true, true},   {" yes", false, false}, {"2", false, false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TKaLocalization::ParseFlag(Case.Text, Case.Default), Case.Result) << Case.Text;
}

// Only whole decimal integers that fit an int are read. "010" is 10 and not octal 8, while "0x10",
// "1.5" and the eleven-digit number, which is too large, give the default passed as second
// argument.
TEST(LocalizeValues, ParseNumber)
{
    const struct {
        const char* Text;
        int Result;
    } Cases[] = {{"9", 9},  {"-3", -3},  {"010", 10},  {"", -1},
                 {"x", -1}, {"1.5", -1}, {"0x10", -1}, {"99999999999", -1}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TKaLocalization::ParseNumber(Case.Text, -1), Case.Result) << Case.Text;
}

// The identifiers are sub-language * 1024 + language: French in Canada is 3 * 1024 + 12 = 0x0C0C.
// German in Belgium falls back to 0x0407, the same as Germany, and the C locale has no language to
// map, so it gives 0.
TEST(LocalizeLanguage, MapsLocalesToWindowsIdentifiers)
{
    const struct {
        QLocale::Language Language;
        QLocale::Territory Territory;
        int ID;
    } Cases[] = {
        {QLocale::English, QLocale::UnitedStates, 0x0409},
        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::Australia, 0x0C09},
        {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::French, QLocale::Canada, 0x0C0C},
        {QLocale::German, QLocale::Germany, 0x0407},
        {QLocale::German, QLocale::Austria, 0x0C07},
        {QLocale::Portuguese, QLocale::Brazil, 0x0416},
        {QLocale::Portuguese, QLocale::Portugal, 0x0816},
        {QLocale::Spanish, QLocale::Mexico, 0x080A},
        {QLocale::Spanish, QLocale::Spain, 0x0C0A},
        {QLocale::Japanese, QLocale::Japan, 0x0411},
        {QLocale::Chinese, QLocale::China, 0x0804},
        {QLocale::German, QLocale::Belgium, 0x0407},  // a territory not listed: the language's default
        {QLocale::C, QLocale::AnyTerritory, 0},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TKaLocalization::LanguageIDFor(QLocale(Case.Language, Case.Territory)), Case.ID)
            << QLocale(Case.Language, Case.Territory).name().toStdString();
}

class ShippedLocalization : public testing::Test {
protected:
    void SetUp() override { Localization.LoadCountries(ShippedFile(), false); }
    // The default locale belongs to the whole process, so a test that changes it would affect
    // later ones. This also runs when an ASSERT ends the test early.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Looks the name up as a prefix, ignoring case, and gives nullptr when nothing matches, so
    // that Items isn't called with -1.
    const TKaLocalizeCountryItem* Country(const char* Name) const
    {
        const int Index = Localization.FindCountryByName(Name);
        return Index < 0 ? nullptr : Localization.Countries().Items(Index);
    }
    TKaLocalization Localization;
};

TEST_F(ShippedLocalization, LoadsWithoutReaderErrors)
{
    // Parses the file directly, apart from the fixture's load, so a failure lists the reader's own
    // messages.
    TKaParser Parser;
    EXPECT_TRUE(Parser.ParseFile(ShippedFile()));
    EXPECT_EQ(Parser.ParseErrors(), QStringList());
}

TEST_F(ShippedLocalization, HasManyCountriesEachWithALanguage)
{
    // A lower bound, so countries can be added to the file without touching this test.
    EXPECT_GE(Localization.Countries().Count(), 30);
    for (int I = 0; I < Localization.Countries().Count(); ++I) {
        const TKaLocalizeCountryItem* Item = Localization.Countries().Items(I);
        EXPECT_FALSE(Item->Name().isEmpty());
        ASSERT_GE(Item->Languages().Count(), 1) << Item->Name().toStdString();
        for (int L = 0; L < Item->Languages().Count(); ++L) {
            // Rejects 0 as well as the -1 that an unreadable number gives; a sub-language of 0
            // would not name one country.
            EXPECT_GT(Item->Languages().Items(L)->LanguageID(), 0);
            EXPECT_GT(Item->Languages().Items(L)->SubLanguageID(), 0);
        }
        // Names are unique as prefixes go: each finds itself.
        EXPECT_EQ(Localization.FindCountryByName(Item->Name()), I) << Item->Name().toStdString();
    }
}

TEST_F(ShippedLocalization, ListsEveryStateOfTheLargeFederations)
{
    // The counts include districts and territories: 50 states and the District of Columbia make
    // 51, and Canada's ten provinces and three territories make 13.
    const struct {
        const char* Country;
        int States;
        const char* Sample;
        const char* Abbr;
    } Cases[] = {
        {"United States", 51, "District of Columbia", "DC"},
        {"Canada", 13, "Nunavut", "NU"},
        {"Brazil", 27, "Distrito Federal", "DF"},
        {"Australia", 8, "Australian Capital Territory", "ACT"},
        {"Mexico", 32, "Ciudad de México", "CMX"},
        {"Germany", 16, "Nordrhein-Westfalen", "NW"},
    };
    for (const auto& Case : Cases) {
        const TKaLocalizeCountryItem* Item = Country(Case.Country);
        // Stops here on an unknown country, as the lines below use the pointer.
        ASSERT_NE(Item, nullptr) << Case.Country;
        EXPECT_EQ(Item->States().Count(), Case.States) << Case.Country;
        QStringList Names;
        Localization.StateNamesToList(Localization.FindCountryByName(Case.Country), Names);
        // The position in the name list is used as an index into States() below, so both must keep
        // the same order.
        const qsizetype At = Names.indexOf(QString::fromUtf8(Case.Sample));
        ASSERT_GE(At, 0) << Case.Sample;
        EXPECT_EQ(Item->States().Items(static_cast<int>(At))->Abbr(), Case.Abbr);
        // Returns how many entries it removed, so 0 means that the names are distinct. It edits
        // Names, hence its place after the lookup.
        EXPECT_EQ(Names.removeDuplicates(), 0) << Case.Country;
    }
    EXPECT_EQ(Country("United States")->StateCaption(), "State");
    EXPECT_EQ(Country("United States")->ZipCaption(), "ZIP Code");
    EXPECT_FALSE(Country("France")->StatesVisible());
}

TEST_F(ShippedLocalization, FindsTheCountryOfTheUsersLocale)
{
    const struct {
        QLocale::Language Language;
        QLocale::Territory Territory;
        const char* Country;
    } Cases[] = {
        {QLocale::English, QLocale::UnitedStates, "United States"}, {QLocale::French, QLocale::Canada, "Canada"},
        {QLocale::Portuguese, QLocale::Brazil, "Brazil"},           {QLocale::German, QLocale::Austria, "Austria"},
        {QLocale::English, QLocale::Australia, "Australia"},        {QLocale::Japanese, QLocale::Japan, "Japan"},
    };
    for (const auto& Case : Cases) {
        // Stands in for the user's locale, which is what the lookup goes by. French in Canada and
        // German in Austria must lead to those countries, not to France or Germany, so the
        // territory has to count as well as the language.
        QLocale::setDefault(QLocale(Case.Language, Case.Territory));
        const int Index = Localization.CountryForUserLanguage();
        ASSERT_GE(Index, 0) << Case.Country;
        EXPECT_EQ(Localization.Countries().Items(Index)->Name(), Case.Country);
    }
}

}  // namespace
