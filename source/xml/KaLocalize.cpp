/*
 * Reads countries, with their address fields, states and languages, from an XML file and answers
 * lookups by name prefix or by Windows language identifier. LoadCountries runs the parser, whose
 * callbacks gather a tag's attributes in FAttributes and then call ElementStart, which files them
 * under the country at FCountryIndex; ElementEnd closes that country. Attributes must therefore be
 * reported before the start of their element. For language lookups, LanguageIDFor packs a QLocale
 * into an identifier and CountryForLanguage unpacks it to search the loaded countries. Index
 * lookups report -1 when nothing matches.
 */
#include "KaLocalize.h"

#include "KaXParsr.h"

namespace {

// The static casts in the Items and Add methods of the typed collections hold only because each
// collection is constructed with the factory for its own item type. Pairing a collection with
// another item type would compile and then give undefined behaviour.
template <typename TItem>
TKaCollection::TItemFactory FactoryOf()
{
    return [](TKaCollection* Collection) { return std::make_unique<TItem>(Collection); };
}

// Windows language identifiers (primary language, sub-language) of the
// languages and territories a locale can name. A language listed with
// AnyTerritory gives the identifier used for territories not listed.
struct TLanguageID {
    QLocale::Language Language;
    QLocale::Territory Territory;
    int Primary;
    int Sub;
};

// LanguageIDFor takes an exact language and territory row at once, so the AnyTerritory row may
// stand anywhere within its language. Each language here has exactly one such row; a language
// added without it would yield 0 for unlisted territories. Both Norwegian languages share primary
// 0x14 and differ only in the sub-language.
const TLanguageID LanguageIDs[] = {
    {QLocale::English, QLocale::UnitedStates, 0x09, 1},
    {QLocale::English, QLocale::UnitedKingdom, 0x09, 2},
    {QLocale::English, QLocale::Australia, 0x09, 3},
    {QLocale::English, QLocale::Canada, 0x09, 4},
    {QLocale::English, QLocale::NewZealand, 0x09, 5},
    {QLocale::English, QLocale::Ireland, 0x09, 6},
    {QLocale::English, QLocale::SouthAfrica, 0x09, 7},
    {QLocale::English, QLocale::Jamaica, 0x09, 8},
    {QLocale::English, QLocale::Belize, 0x09, 10},
    {QLocale::English, QLocale::TrinidadAndTobago, 0x09, 11},
    {QLocale::English, QLocale::Zimbabwe, 0x09, 12},
    {QLocale::English, QLocale::Philippines, 0x09, 13},
    {QLocale::English, QLocale::India, 0x09, 16},
    {QLocale::English, QLocale::Malaysia, 0x09, 17},
    {QLocale::English, QLocale::Singapore, 0x09, 18},
    {QLocale::English, QLocale::AnyTerritory, 0x09, 1},
    {QLocale::German, QLocale::Germany, 0x07, 1},
    {QLocale::German, QLocale::Switzerland, 0x07, 2},
    {QLocale::German, QLocale::Austria, 0x07, 3},
    {QLocale::German, QLocale::Luxembourg, 0x07, 4},
    {QLocale::German, QLocale::Liechtenstein, 0x07, 5},
    {QLocale::German, QLocale::AnyTerritory, 0x07, 1},
    {QLocale::French, QLocale::France, 0x0C, 1},
    {QLocale::French, QLocale::Belgium, 0x0C, 2},
    {QLocale::French, QLocale::Canada, 0x0C, 3},
    {QLocale::French, QLocale::Switzerland, 0x0C, 4},
    {QLocale::French, QLocale::Luxembourg, 0x0C, 5},
    {QLocale::French, QLocale::Monaco, 0x0C, 6},
    {QLocale::French, QLocale::AnyTerritory, 0x0C, 1},
    {QLocale::Spanish, QLocale::Spain, 0x0A, 3},
    {QLocale::Spanish, QLocale::Mexico, 0x0A, 2},
    {QLocale::Spanish, QLocale::Guatemala, 0x0A, 4},
    {QLocale::Spanish, QLocale::CostaRica, 0x0A, 5},
    {QLocale::Spanish, QLocale::Panama, 0x0A, 6},
    {QLocale::Spanish, QLocale::DominicanRepublic, 0x0A, 7},
    {QLocale::Spanish, QLocale::Venezuela, 0x0A, 8},
    {QLocale::Spanish, QLocale::Colombia, 0x0A, 9},
    {QLocale::Spanish, QLocale::Peru, 0x0A, 10},
    {QLocale::Spanish, QLocale::Argentina, 0x0A, 11},
    {QLocale::Spanish, QLocale::Ecuador, 0x0A, 12},
    {QLocale::Spanish, QLocale::Chile, 0x0A, 13},
    {QLocale::Spanish, QLocale::Uruguay, 0x0A, 14},
    {QLocale::Spanish, QLocale::Paraguay, 0x0A, 15},
    {QLocale::Spanish, QLocale::Bolivia, 0x0A, 16},
    {QLocale::Spanish, QLocale::ElSalvador, 0x0A, 17},
    {QLocale::Spanish, QLocale::Honduras, 0x0A, 18},
    {QLocale::Spanish, QLocale::Nicaragua, 0x0A, 19},
    {QLocale::Spanish, QLocale::PuertoRico, 0x0A, 20},
    {QLocale::Spanish, QLocale::UnitedStates, 0x0A, 21},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0A, 3},
    {QLocale::Portuguese, QLocale::Brazil, 0x16, 1},
    {QLocale::Portuguese, QLocale::Portugal, 0x16, 2},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x16, 2},
    {QLocale::Italian, QLocale::Italy, 0x10, 1},
    {QLocale::Italian, QLocale::Switzerland, 0x10, 2},
    {QLocale::Italian, QLocale::AnyTerritory, 0x10, 1},
    {QLocale::Dutch, QLocale::Netherlands, 0x13, 1},
    {QLocale::Dutch, QLocale::Belgium, 0x13, 2},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x13, 1},
    {QLocale::Chinese, QLocale::Taiwan, 0x04, 1},
    {QLocale::Chinese, QLocale::China, 0x04, 2},
    {QLocale::Chinese, QLocale::HongKong, 0x04, 3},
    {QLocale::Chinese, QLocale::Singapore, 0x04, 4},
    {QLocale::Chinese, QLocale::Macao, 0x04, 5},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x04, 2},
    {QLocale::Swedish, QLocale::Sweden, 0x1D, 1},
    {QLocale::Swedish, QLocale::Finland, 0x1D, 2},
    {QLocale::Swedish, QLocale::AnyTerritory, 0x1D, 1},
    {QLocale::Arabic, QLocale::SaudiArabia, 0x01, 1},
    {QLocale::Arabic, QLocale::Egypt, 0x01, 3},
    {QLocale::Arabic, QLocale::UnitedArabEmirates, 0x01, 14},
    {QLocale::Arabic, QLocale::AnyTerritory, 0x01, 1},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x14, 1},
    {QLocale::NorwegianNynorsk, QLocale::AnyTerritory, 0x14, 2},
    {QLocale::Irish, QLocale::AnyTerritory, 0x3C, 2},
    {QLocale::Malay, QLocale::AnyTerritory, 0x3E, 1},
    {QLocale::Catalan, QLocale::AnyTerritory, 0x03, 1},
    {QLocale::Czech, QLocale::AnyTerritory, 0x05, 1},
    {QLocale::Danish, QLocale::AnyTerritory, 0x06, 1},
    {QLocale::Greek, QLocale::AnyTerritory, 0x08, 1},
    {QLocale::Finnish, QLocale::AnyTerritory, 0x0B, 1},
    {QLocale::Hebrew, QLocale::AnyTerritory, 0x0D, 1},
    {QLocale::Hungarian, QLocale::AnyTerritory, 0x0E, 1},
    {QLocale::Icelandic, QLocale::AnyTerritory, 0x0F, 1},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x11, 1},
    {QLocale::Korean, QLocale::AnyTerritory, 0x12, 1},
    {QLocale::Polish, QLocale::AnyTerritory, 0x15, 1},
    {QLocale::Romanian, QLocale::AnyTerritory, 0x18, 1},
    {QLocale::Russian, QLocale::AnyTerritory, 0x19, 1},
    {QLocale::Croatian, QLocale::AnyTerritory, 0x1A, 1},
    {QLocale::Slovak, QLocale::AnyTerritory, 0x1B, 1},
    {QLocale::Thai, QLocale::AnyTerritory, 0x1E, 1},
    {QLocale::Turkish, QLocale::AnyTerritory, 0x1F, 1},
    {QLocale::Indonesian, QLocale::AnyTerritory, 0x21, 1},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x22, 1},
    {QLocale::Slovenian, QLocale::AnyTerritory, 0x24, 1},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 0x2A, 1},
    {QLocale::Afrikaans, QLocale::AnyTerritory, 0x36, 1},
    {QLocale::Hindi, QLocale::AnyTerritory, 0x39, 1},
};

// An identifier is Sub << 10 | Primary. French in Canada is 0x0C with sub-language 3, which gives
// 0xC00 | 0x0C = 0x0C0C.
constexpr int PrimaryLanguageMask = 0x3FF;
constexpr int SubLanguageShift = 10;

}  // namespace

TKaLocalizeStates::TKaLocalizeStates(TPersistent* AOwner) : TKaCollection(AOwner, FactoryOf<TKaLocalizeStatesItem>()) {}

TKaLocalizeLanguage::TKaLocalizeLanguage(TPersistent* AOwner)
    : TKaCollection(AOwner, FactoryOf<TKaLocalizeLanguageItem>())
{}

// The item passes itself as owner to both collections. They are members, so the states and
// languages go away together with their country.
TKaLocalizeCountryItem::TKaLocalizeCountryItem(TKaCollection* ACollection)
    : TKaCollectionItem(ACollection), FStates(this), FLanguages(this)
{}

TKaLocalizeCountry::TKaLocalizeCountry(TPersistent* AOwner) : TKaCollection(AOwner, FactoryOf<TKaLocalizeCountryItem>())
{}

// The top-level collection has no owner, unlike the collections inside a country item.
TKaLocalization::TKaLocalization() : FCountries(nullptr) {}

TKaLocalization::~TKaLocalization() = default;

// Parses the whole file before returning, so the callbacks, which capture this, live only as long
// as the local parser. Appended countries are added as new items and not merged with those of the
// same name.
bool TKaLocalization::LoadCountries(const QString& FileName, bool Append)
{
    if (!Append)
        FCountries.Clear();
    // Clearing the collection makes old indices stale. When appending, the reset also keeps
    // elements that precede the first Country tag from changing a country loaded earlier.
    FCountryIndex = FStateIndex = -1;
    FAttributes.clear();
    TKaParser Parser;
    // Only collects the pair; ElementStart looks the attributes up by name once the tag is
    // complete, so their order in the tag does not matter.
    Parser.OnAttributeRead = [this](TObject*, const QString& Name, bool, const QString& Value) {
        FAttributes.emplace_back(Name, Value);
    };
    Parser.OnElementStart = [this](TObject*, const QString& Name) { ElementStart(Name); };
    Parser.OnElementEnd = [this](TObject*, const QString& Name) { ElementEnd(Name); };
    try {
        Parser.ParseFile(FileName);
    } catch (const EXML&) {
        // A file that cannot be opened: the reader has recorded why.
    }
    // The errors are copied because the parser that holds them ends with this method. They alone
    // decide the result, since the exception is swallowed above.
    FLoadErrors = Parser.ParseErrors();
    // An error can stop the parser inside a country, before ElementEnd has run, so the open
    // country and any pending attributes are dropped here too.
    FCountryIndex = FStateIndex = -1;
    FAttributes.clear();
    return FLoadErrors.isEmpty();
}

// Names are compared with case. A missing attribute gives a null string, which isEmpty cannot tell
// from an attribute given as empty; use HasAttribute where that matters.
QString TKaLocalization::Attribute(const QString& Name) const
{
    for (const auto& [Key, Value] : FAttributes) {
        if (Key == Name)
            return Value;
    }
    return QString();
}

bool TKaLocalization::HasAttribute(const QString& Name) const
{
    for (const auto& Entry : FAttributes) {
        if (Entry.first == Name)
            return true;
    }
    return false;
}

// Handles one start tag by updating the open country or adding to it. Unknown elements, and
// elements outside a country, change nothing, but their attributes are still discarded at the end.
void TKaLocalization::ElementStart(const QString& Name)
{
    // FCountryIndex is -1 while no country is open, and the null test further down counts on Items
    // returning null for it. This is the country open before the current tag, not one the tag
    // adds.
    TKaLocalizeCountryItem* Country = FCountries.Items(FCountryIndex);
    // A caption is taken only when given: an absent one keeps its default.
    auto Caption = [this](void (TKaLocalizeCountryItem::*Set)(const QString&), TKaLocalizeCountryItem* C) {
        // An attribute that is present but empty does replace the default, so Caption="" on City
        // removes the text "City".
        if (HasAttribute(QStringLiteral("Caption")))
            (C->*Set)(Attribute(QStringLiteral("Caption")));
    };
    // A missing attribute reaches ParseFlag as an empty string, which matches no word and so gives
    // Default. The defaults passed below equal the initial values in TKaLocalizeCountryItem; keep
    // the two in step, because a tag without the attribute sets the flag to the default given
    // here.
    auto Flag = [this](const char* Key, bool Default) {
        return ParseFlag(Attribute(QString::fromLatin1(Key)), Default);
    };

    if (Name == QLatin1String("Countries")) {
        FCountryIndex = FStateIndex = -1;
    } else if (Name == QLatin1String("Country")) {
        TKaLocalizeCountryItem* Added = FCountries.Add();
        // The new country becomes the open one and receives the elements that follow. This takes
        // it to be the last in the collection.
        FCountryIndex = FCountries.Count() - 1;
        FStateIndex = -1;
        // An empty or missing Name leaves the item with the name it was created with.
        const QString CountryName = Attribute(QStringLiteral("Name"));
        if (!CountryName.isEmpty())
            Added->SetName(CountryName);
    } else if (!Country) {
        // Everything else belongs to a country.
    } else if (Name == QLatin1String("Address1")) {
        Caption(&TKaLocalizeCountryItem::SetAddress1Caption, Country);
        Country->SetAddress1Visible(Flag("Visible", true));
    } else if (Name == QLatin1String("Address2")) {
        Caption(&TKaLocalizeCountryItem::SetAddress2Caption, Country);
        Country->SetAddress2Visible(Flag("Visible", true));
    } else if (Name == QLatin1String("Address3")) {
        Caption(&TKaLocalizeCountryItem::SetAddress3Caption, Country);
        Country->SetAddress3Visible(Flag("Visible", true));
    } else if (Name == QLatin1String("Address4")) {
        Caption(&TKaLocalizeCountryItem::SetAddress4Caption, Country);
        // The fourth address line is the only one hidden unless the file asks for it.
        Country->SetAddress4Visible(Flag("Visible", false));
    } else if (Name == QLatin1String("City")) {
        Caption(&TKaLocalizeCountryItem::SetCityCaption, Country);
        Country->SetCityVisible(Flag("Visible", true));
    } else if (Name == QLatin1String("Zipcode")) {
        Caption(&TKaLocalizeCountryItem::SetZipCaption, Country);
        Country->SetZipVisible(Flag("Visible", true));
    } else if (Name == QLatin1String("State")) {
        // This element describes the state field as a whole; the states to choose from come from
        // LegalValue elements.
        Caption(&TKaLocalizeCountryItem::SetStateCaption, Country);
        Country->SetStatesVisible(Flag("Visible", true));
        Country->SetStateUseAbbr(Flag("UseAbbr", false));
        Country->SetStateDupAbbr(Flag("DupAbbr", false));
    } else if (Name == QLatin1String("LegalValue")) {
        // Adds one state to the open country, with the Value attribute as its abbreviation. Either
        // text is empty when its attribute is missing.
        TKaLocalizeStatesItem* State = Country->States().Add();
        FStateIndex = Country->States().Count() - 1;
        State->SetName(Attribute(QStringLiteral("Name")));
        State->SetAbbr(Attribute(QStringLiteral("Value")));
    } else if (Name == QLatin1String("Language")) {
        TKaLocalizeLanguageItem* Language = Country->Languages().Add();
        Language->SetName(Attribute(QStringLiteral("Name")));
        // The file gives these numbers in decimal, so French, 0x0C in the table above, must be
        // written as 12. A missing or malformed number becomes -1, which no primary language or
        // sub-language taken from an identifier can equal.
        Language->SetLanguageID(ParseNumber(Attribute(QStringLiteral("ID")), -1));
        Language->SetSubLanguageID(ParseNumber(Attribute(QStringLiteral("SubID")), -1));
    }
    // The next tag must start with an empty list, or it would pick up this tag's Caption or
    // Visible.
    FAttributes.clear();
}

// Ending a country, or an element that encloses countries, closes it, so later elements are
// ignored until the next Country tag. Ends of inner elements such as City leave the country open.
void TKaLocalization::ElementEnd(const QString& Name)
{
    if (Name == QLatin1String("Country") || Name == QLatin1String("Countries") ||
        Name == QLatin1String("AddressDefinition"))
        FCountryIndex = FStateIndex = -1;
    else if (Name == QLatin1String("State"))
        FStateIndex = -1;
    FAttributes.clear();
}

// The first match in collection order wins, even over a later exact one: with Nigeria listed
// before Niger, the text "niger" returns the index of Nigeria.
int TKaLocalization::FindCountryByName(const QString& Text) const
{
    if (Text.isEmpty())
        return -1;
    const QString Wanted = Text.toLower();
    for (int I = 0; I < FCountries.Count(); ++I) {
        if (FCountries.Items(I)->Name().toLower().startsWith(Wanted))
            return I;
    }
    return -1;
}

// Replaces the contents of List. Positions in it equal the country indices, so a chosen row can be
// passed on to StateNamesToList.
void TKaLocalization::CountryNamesToList(QStringList& List) const
{
    List.clear();
    for (int I = 0; I < FCountries.Count(); ++I)
        List.append(FCountries.Items(I)->Name());
}

// List is emptied before the country is looked up, so an index without a country leaves no names
// of a previous one behind.
void TKaLocalization::StateNamesToList(int CountryIndex, QStringList& List) const
{
    List.clear();
    const TKaLocalizeCountryItem* Country = FCountries.Items(CountryIndex);
    if (!Country)
        return;
    for (int I = 0; I < Country->States().Count(); ++I)
        List.append(Country->States().Items(I)->Name());
}

// A locale whose language is not in the table gives identifier 0, which matches only a country
// that lists a language with ID 0.
int TKaLocalization::CountryForUserLanguage() const { return CountryForLanguage(UserLanguageID()); }

// For 0x0C0C the mask gives primary 12 and the shift gives sub-language 3, so a country must list
// ID 12 with SubID 3. For 0x000C any country listing ID 12 matches. When several countries share a
// language, the first in the collection is returned.
int TKaLocalization::CountryForLanguage(int LanguageIdentifier) const
{
    const int Primary = LanguageIdentifier & PrimaryLanguageMask;
    const int Sub = (LanguageIdentifier >> SubLanguageShift) & 0x3F;
    for (int I = 0; I < FCountries.Count(); ++I) {
        const TKaLocalizeLanguage& Languages = FCountries.Items(I)->Languages();
        for (int L = 0; L < Languages.Count(); ++L) {
            const TKaLocalizeLanguageItem* Language = Languages.Items(L);
            // A language read without a SubID holds -1 and so matches only when the identifier has
            // sub-language 0. LanguageIDFor never produces that for a language in the table, as
            // every row there has a sub-language of at least 1.
            if (Language->LanguageID() == Primary && (Sub == 0 || Language->SubLanguageID() == Sub))
                return I;
        }
    }
    return -1;
}

// Case is ignored but surrounding spaces are not trimmed. Empty text and any word outside the two
// lists give Default.
bool TKaLocalization::ParseFlag(const QString& Text, bool Default)
{
    const QString Value = Text.toLower();
    for (const char* True : {"t", "true", "1", "on", "yes"}) {
        if (Value == QLatin1String(True))
            return true;
    }
    for (const char* False : {"f", "false", "0", "off", "no"}) {
        if (Value == QLatin1String(False))
            return false;
    }
    return Default;
}

// Accepts decimal only: " 12 " gives 12, while "0x0C", empty text and a number too large for int
// give Default.
int TKaLocalization::ParseNumber(const QString& Text, int Default)
{
    bool Ok = false;
    const int Value = Text.trimmed().toInt(&Ok, 10);
    return Ok ? Value : Default;
}

// A default-constructed QLocale is the system locale unless the program has called
// QLocale::setDefault.
int TKaLocalization::UserLanguageID() { return LanguageIDFor(QLocale()); }

// German in Austria has its own row and gives 3 << 10 | 0x07 = 0x0C07. German in Belgium has none,
// so the AnyTerritory row gives 1 << 10 | 0x07 = 0x0407.
int TKaLocalization::LanguageIDFor(const QLocale& Locale)
{
    const TLanguageID* Fallback = nullptr;
    for (const TLanguageID& Entry : LanguageIDs) {
        if (Entry.Language != Locale.language())
            continue;
        if (Entry.Territory == Locale.territory())
            return (Entry.Sub << SubLanguageShift) | Entry.Primary;
        // Only remembered, not returned, because a row for the exact territory may still follow.
        if (Entry.Territory == QLocale::AnyTerritory)
            Fallback = &Entry;
    }
    return Fallback ? (Fallback->Sub << SubLanguageShift) | Fallback->Primary : 0;
}
