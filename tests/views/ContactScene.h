/*
 * Supplies contacts held in memory, so that tests can add, delete and post them without a
 * database. The store creates its one resource on construction, and its methods all work on that
 * resource's contact list. New contacts go in through Add, which leaves the list unsorted;
 * PostContacts later drops the deleted ones, clears the marks on the rest and sorts. AddPeople
 * runs the fixed table of people through Add, fills in the fields Add doesn't take and sorts once
 * at the end.
 */
#pragma once

// Contacts for the grid and button bar tests: a store whose contact post
// behaves as the database's does (deleted records go, marks are cleared)
// and a list of people with the fields a card shows.

#include "MemoryDataStore.h"

#include <QString>

#include <vector>

namespace kamitra::test {

class TContactStore : public TMemoryDataStore {
public:
    // Add, At and Count use Resource() without checking it, so a resource has to exist before any
    // of them is called.
    TContactStore() { AddResource(1, QStringLiteral("Front desk"), true); }

    void PostContacts() override
    {
        // The base class posts first, while the deleted contacts are still in the list and the
        // changed marks are still set.
        TMemoryDataStore::PostContacts();
        TKaContacts* contacts = Resource()->Contacts();
        // Deletion waits until the walk is over. Deleting at index 0 inside the loop could move
        // the next contact from 1 to 0, and the loop, going on to 1, would pass over it with its
        // mark still set.
        std::vector<TKaContact*> gone;
        for (int i = 0; i < contacts->Count(); ++i) {
            TKaContact* c = contacts->GetContact(i);
            if (c->Deleted())
                gone.push_back(c);
            else
                c->SetChanged(false);
        }
        for (TKaContact* c : gone)
            contacts->DeleteContact(c);
        // Puts contacts that were added or renamed since the last sort into their place, so an
        // index used with At before a post may mean another contact after it.
        contacts->Sort();
        ++Posts;
    }

    // Takes a fresh ID from the store for each contact, so equal names give separate contacts. The
    // list isn't sorted here: an index read before the next sort may not hold afterwards. Fields
    // left out are set to empty strings.
    TKaContact* Add(const QString& Last, const QString& First = {}, const QString& Company = {},
                    const QString& Phone = {})
    {
        TKaContact* c = Resource()->Contacts()->AddContact(GetNextID(QStringLiteral("Contacts")));
        // The setters run between the two SetLoading calls; a field added to this method belongs
        // inside the same pair.
        c->SetLoading(true);
        c->SetLastName(Last);
        c->SetFirstName(First);
        c->SetCompany(Company);
        c->SetPhone1(Phone);
        c->SetLoading(false);
        return c;
    }
    // Index is passed on unchecked; keep it from 0 to Count() - 1.
    TKaContact* At(int Index) const { return Resource()->Contacts()->GetContact(Index); }
    int Count() const { return Resource()->Contacts()->Count(); }

    // Goes up by one at the end of each post, even when no contact was changed or deleted.
    int Posts = 0;
};

// The rows of People() are filled by position, so the order of these members must match the order
// of the values there. The pointers refer to string literals and own nothing. A missing value is
// an empty string, not null.
struct TPerson {
    const char* Last;
    const char* First;
    const char* Company;
    const char* Address;
    const char* City;
    const char* State;
    const char* Zip;
    const char* Phone;
    const char* EMail;
};

// About forty people, each with a different mix of lines.
inline std::vector<TPerson> People()
{
    // The 42 rows are in order of last name and give all nine values each. They range from a bare
    // name, as in the fourth row, to rows with company, full address and phone. A row cut short
    // would leave null pointers in its last members.
    return {
        {"Abernethy", "Iona", "Harbour Supply", "14 Quay Street", "Portree", "", "IV51 9DE", "01478 612000", ""},
        {"Achterberg", "Wim", "", "", "", "", "", "020 555 0199", "wim@achterberg.example"},
        {"Baptiste", "Noemie", "Atelier Nord", "3 Rue des Lilas", "Lille", "", "59000", "", "noemie@atelier.example"},
        {"Barros", "Tiago", "", "", "", "", "", "", ""},
        {"Bhattacharya", "Ananya", "Monsoon Labs", "", "Pune", "MH", "411001", "+91 20 5550 1234", ""},
        {"Castellanos", "Lucia", "", "Calle Mayor 8", "Segovia", "", "40001", "", ""},
        {"Chukwu", "Emeka", "Delta Freight", "", "", "", "", "0803 555 0142", "emeka@deltafreight.example"},
        {"Dalgaard", "Signe", "", "", "Aarhus", "", "8000", "", ""},
        {"Dubois", "Marc", "Boulangerie Dubois", "", "", "", "", "04 55 50 12 12", ""},
        {"Eriksen", "Tove", "", "Storgata 21", "Tromso", "", "9008", "", "tove@eriksen.example"},
        {"Esposito", "Gianni", "Esposito & Figli", "", "Napoli", "NA", "80100", "081 555 0101", ""},
        {"Fairbanks", "Della", "", "", "Fairbanks", "AK", "99701", "907-555-0110", ""},
        {"Farouk", "Samir", "Nile Textiles", "", "", "", "", "", "samir@niletex.example"},
        {"Fitzgerald", "Niamh", "", "22 Eyre Square", "Galway", "", "H91", "091 555 017", ""},
        {"Gallagher", "Sean", "", "", "", "", "", "", ""},
        {"Grimaldi", "Paola", "Studio Grimaldi", "Via Roma 5", "Torino", "TO", "10121", "", ""},
        {"Haddad", "Rania", "", "", "Beirut", "", "", "01 555 020", "rania@haddad.example"},
        {"Hollis", "Mark", "Hollis Roofing", "88 Elm Road", "Leeds", "", "LS6 2AB", "0113 555 0188", ""},
        {"Ibarra", "Jon", "", "", "Bilbao", "", "48001", "", ""},
        {"Jankowski", "Ola", "Wisla Bikes", "", "Krakow", "", "30-001", "12 555 01 01", ""},
        {"Kaur", "Harpreet", "", "", "", "", "", "07700 900123", "harpreet@kaur.example"},
        {"Kowalczyk", "Piotr", "", "ul. Dluga 4", "Gdansk", "", "80-831", "", ""},
        {"Lindqvist", "Mara", "Lindqvist Design", "", "Uppsala", "", "753 10", "018 555 010", ""},
        {"Lopez", "Ana", "", "", "", "", "", "", "ana.lopez@example.org"},
        {"Mbeki", "Thandi", "Cape Vines", "", "Stellenbosch", "", "7600", "021 555 0147", ""},
        {"Moreau", "Claire", "", "9 Quai Voltaire", "Paris", "", "75007", "", ""},
        {"Nakamura", "Ken", "Kaze Audio", "", "Osaka", "", "530-0001", "06 5550 0123", "ken@kaze.example"},
        {"Novak", "Eva", "", "", "Brno", "", "602 00", "", ""},
        {"Okafor", "Chidi", "", "", "", "", "", "0802 555 0177", ""},
        {"Olsen", "Bjorn", "Fjord Marine", "Kaigata 3", "Bergen", "", "5016", "", ""},
        {"Pereira", "Joana", "", "", "Porto", "", "4000-001", "22 555 0102", ""},
        {"Quinn", "Aoife", "Quinn Legal", "", "", "", "", "", "aoife@quinnlegal.example"},
        {"Rahman", "Farid", "", "", "Dhaka", "", "1000", "02 555 0190", ""},
        {"Rossi", "Marta", "Caffe Rossi", "Piazza Navona 2", "Roma", "RM", "00186", "", ""},
        {"Santos", "Rafael", "", "", "", "", "", "", ""},
        {"Schreiber", "Jonas", "Schreiber GmbH", "", "Hamburg", "", "20095", "040 5550 1212", ""},
        {"Takahashi", "Yui", "", "", "Sendai", "", "980-0811", "", "yui@takahashi.example"},
        {"Underwood", "Lena", "Underwood Books", "7 High Street", "Hay", "", "HR3 5AE", "", ""},
        {"Varga", "Istvan", "", "", "Szeged", "", "6720", "62 555 010", ""},
        {"Whitaker", "Rose", "Whitaker Farms", "", "Ames", "IA", "50010", "515-555-0161", ""},
        {"Yilmaz", "Deniz", "", "", "Izmir", "", "35210", "", "deniz@yilmaz.example"},
        {"Zhou", "Lin", "Jade Imports", "", "", "", "", "021 5555 0188", ""},
    };
}

// Adds to whatever the store already holds, so a second call gives 84 contacts, not 42.
inline void AddPeople(TContactStore& Store)
{
    for (const TPerson& p : People()) {
        TKaContact* c = Store.Add(QString::fromUtf8(p.Last), QString::fromUtf8(p.First), QString::fromUtf8(p.Company),
                                  QString::fromUtf8(p.Phone));
        // Add has already closed its own loading pair, so the remaining fields need a new one.
        c->SetLoading(true);
        c->SetAddress(QString::fromUtf8(p.Address));
        c->SetCity(QString::fromUtf8(p.City));
        c->SetState(QString::fromUtf8(p.State));
        c->SetZip(QString::fromUtf8(p.Zip));
        c->SetEMail(QString::fromUtf8(p.EMail));
        c->SetLoading(false);
    }
    // One sort after the loop is enough, since nothing in the loop depends on the order.
    Store.Resource()->Contacts()->Sort();
}

}  // namespace kamitra::test
