#pragma once

// Countries with their postal-address layouts, states and languages, read
// from a localization XML file for the contact dialog.

#include "KaBase.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TKaLocalizeStatesItem : public TKaCollectionItem {
public:
    using TKaCollectionItem::TKaCollectionItem;
    const QString& Abbr() const { return FAbbr; }
    void SetAbbr(const QString& Value) { FAbbr = Value; }

private:
    QString FAbbr;
};

class TKaLocalizeStates : public TKaCollection {
public:
    explicit TKaLocalizeStates(TPersistent* AOwner);
    TKaLocalizeStatesItem* Items(int Index) const
    {
        return static_cast<TKaLocalizeStatesItem*>(TKaCollection::Items(Index));
    }
    TKaLocalizeStatesItem* Add() { return static_cast<TKaLocalizeStatesItem*>(TKaCollection::Add()); }
};

// A Windows language: primary language and sub-language identifiers.
class TKaLocalizeLanguageItem : public TKaCollectionItem {
public:
    using TKaCollectionItem::TKaCollectionItem;
    int LanguageID() const { return FLanguageID; }
    void SetLanguageID(int Value) { FLanguageID = Value; }
    int SubLanguageID() const { return FSubLanguageID; }
    void SetSubLanguageID(int Value) { FSubLanguageID = Value; }

private:
    int FLanguageID = -1;
    int FSubLanguageID = -1;
};

class TKaLocalizeLanguage : public TKaCollection {
public:
    explicit TKaLocalizeLanguage(TPersistent* AOwner);
    TKaLocalizeLanguageItem* Items(int Index) const
    {
        return static_cast<TKaLocalizeLanguageItem*>(TKaCollection::Items(Index));
    }
    TKaLocalizeLanguageItem* Add() { return static_cast<TKaLocalizeLanguageItem*>(TKaCollection::Add()); }
};

class TKaLocalizeCountryItem : public TKaCollectionItem {
public:
    explicit TKaLocalizeCountryItem(TKaCollection* ACollection);

    bool Address1Visible() const { return FAddress1Visible; }
    void SetAddress1Visible(bool Value) { FAddress1Visible = Value; }
    const QString& Address1Caption() const { return FAddress1Caption; }
    void SetAddress1Caption(const QString& Value) { FAddress1Caption = Value; }
    bool Address2Visible() const { return FAddress2Visible; }
    void SetAddress2Visible(bool Value) { FAddress2Visible = Value; }
    const QString& Address2Caption() const { return FAddress2Caption; }
    void SetAddress2Caption(const QString& Value) { FAddress2Caption = Value; }
    bool Address3Visible() const { return FAddress3Visible; }
    void SetAddress3Visible(bool Value) { FAddress3Visible = Value; }
    const QString& Address3Caption() const { return FAddress3Caption; }
    void SetAddress3Caption(const QString& Value) { FAddress3Caption = Value; }
    bool Address4Visible() const { return FAddress4Visible; }
    void SetAddress4Visible(bool Value) { FAddress4Visible = Value; }
    const QString& Address4Caption() const { return FAddress4Caption; }
    void SetAddress4Caption(const QString& Value) { FAddress4Caption = Value; }
    bool CityVisible() const { return FCityVisible; }
    void SetCityVisible(bool Value) { FCityVisible = Value; }
    const QString& CityCaption() const { return FCityCaption; }
    void SetCityCaption(const QString& Value) { FCityCaption = Value; }
    bool StatesVisible() const { return FStatesVisible; }
    void SetStatesVisible(bool Value) { FStatesVisible = Value; }
    bool StateUseAbbr() const { return FStateUseAbbr; }
    void SetStateUseAbbr(bool Value) { FStateUseAbbr = Value; }
    bool StateDupAbbr() const { return FStateDupAbbr; }
    void SetStateDupAbbr(bool Value) { FStateDupAbbr = Value; }
    const QString& StateCaption() const { return FStateCaption; }
    void SetStateCaption(const QString& Value) { FStateCaption = Value; }
    bool ZipVisible() const { return FZipVisible; }
    void SetZipVisible(bool Value) { FZipVisible = Value; }
    const QString& ZipCaption() const { return FZipCaption; }
    void SetZipCaption(const QString& Value) { FZipCaption = Value; }

    TKaLocalizeStates& States() { return FStates; }
    const TKaLocalizeStates& States() const { return FStates; }
    TKaLocalizeLanguage& Languages() { return FLanguages; }
    const TKaLocalizeLanguage& Languages() const { return FLanguages; }

private:
    bool FAddress1Visible = true;
    QString FAddress1Caption = QStringLiteral("Address");
    bool FAddress2Visible = true;
    QString FAddress2Caption;
    bool FAddress3Visible = true;
    QString FAddress3Caption;
    bool FAddress4Visible = false;
    QString FAddress4Caption;
    bool FCityVisible = true;
    QString FCityCaption = QStringLiteral("City");
    bool FStatesVisible = true;
    bool FStateUseAbbr = false;
    bool FStateDupAbbr = false;
    QString FStateCaption = QStringLiteral("Province");
    bool FZipVisible = true;
    QString FZipCaption = QStringLiteral("Postal Code");
    TKaLocalizeStates FStates;
    TKaLocalizeLanguage FLanguages;
};

class TKaLocalizeCountry : public TKaCollection {
public:
    explicit TKaLocalizeCountry(TPersistent* AOwner = nullptr);
    TKaLocalizeCountryItem* Items(int Index) const
    {
        return static_cast<TKaLocalizeCountryItem*>(TKaCollection::Items(Index));
    }
    TKaLocalizeCountryItem* Add() { return static_cast<TKaLocalizeCountryItem*>(TKaCollection::Add()); }
};

class TKaLocalization {
public:
    TKaLocalization();
    TKaLocalization(const TKaLocalization&) = delete;
    TKaLocalization& operator=(const TKaLocalization&) = delete;
    ~TKaLocalization();

    TKaLocalizeCountry& Countries() { return FCountries; }
    const TKaLocalizeCountry& Countries() const { return FCountries; }

    // Reads a localization file; without Append the countries are removed
    // first. An error in the file ends the reading and what was read stays;
    // the reader's errors are kept in LoadErrors. True when none was found.
    bool LoadCountries(const QString& FileName, bool Append);
    // The errors of the last LoadCountries, as the XML reader words them.
    const QStringList& LoadErrors() const { return FLoadErrors; }
    // Index of the first country whose name starts with Text, ignoring
    // case; -1 for an empty text or none.
    int FindCountryByName(const QString& Text) const;
    void CountryNamesToList(QStringList& List) const;
    // The first country with a language of the user's; -1 when none.
    int CountryForUserLanguage() const;
    // The same for a given Windows language identifier (primary language in
    // the low 10 bits, sub-language in the 6 above; sub-language 0 matches
    // any).
    int CountryForLanguage(int LanguageIdentifier) const;
    void StateNamesToList(int CountryIndex, QStringList& List) const;

    static bool ParseFlag(const QString& Text, bool Default);
    static int ParseNumber(const QString& Text, int Default);
    // The Windows language identifier of the user's locale (QLocale), 0 when
    // the language has none.
    static int UserLanguageID();
    static int LanguageIDFor(const QLocale& Locale);

private:
    void ElementStart(const QString& Name);
    void ElementEnd(const QString& Name);
    QString Attribute(const QString& Name) const;
    bool HasAttribute(const QString& Name) const;

    TKaLocalizeCountry FCountries;
    QStringList FLoadErrors;
    // Attributes of the start tag being read, as name/value pairs.
    std::vector<std::pair<QString, QString>> FAttributes;
    int FCountryIndex = -1;
    int FStateIndex = -1;
};
