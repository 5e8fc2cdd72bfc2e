/*
 * Tests posted messages and the receiver list built on them, with a journal of strings as the
 * evidence. A receiver turns the messages it recognises into text lines in a QStringList owned by
 * the test. No event loop runs in these tests, so a message stays queued until the test flushes
 * Qt's queue by hand. Comparing the journal before and after that flush shows what arrived, with
 * which parameters and in which order.
 */
#include "Messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace {

constexpr int kDataStoreChanged = 32242;
constexpr int kFormatsChanged = 32241;
constexpr int kCollectionAdded = 32516;

class TReceiver : public QObject {
public:
    TReceiver(QString name, QStringList& journal) : FName(std::move(name)), FJournal(journal) {}

protected:
    // The message number is tried against the three constants because Is() takes the number to
    // match. The cast comes only after a match, and other events go on to QObject.
    bool event(QEvent* e) override
    {
        for (int msg : {kDataStoreChanged, kFormatsChanged, kCollectionAdded}) {
            if (TPostedMessage::Is(e, msg)) {
                auto* m = static_cast<TPostedMessage*>(e);
                FJournal << QString("%1 got %2 (%3,%4)").arg(FName).arg(m->Msg()).arg(m->WParam()).arg(m->LParam());
                return true;
            }
        }
        return QObject::event(e);
    }

private:
    QString FName;
    // A reference, so the test must declare the journal before its receivers, which then die
    // first.
    QStringList& FJournal;
};

// Without arguments, sendPostedEvents flushes what is queued for every receiver in this thread, in
// posting order.
void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

TEST(MessagesTest, PostedMessageArrivesOnlyAfterThePosterReturned)
{
    QStringList journal;
    TReceiver receiver("r", journal);
    auto poster = [&] {
        PostMessage(&receiver, kDataStoreChanged, 0, 0);
        journal << "poster returns";
    };
    poster();
    EXPECT_EQ(journal, QStringList{"poster returns"});
    DeliverPosted();
    EXPECT_EQ(journal, (QStringList{"poster returns", "r got 32242 (0,0)"}));
}

TEST(MessagesTest, ParametersAndNumbersTravel)
{
    QStringList journal;
    TReceiver receiver("r", journal);
    PostMessage(&receiver, kCollectionAdded, 7, -3);
    PostMessage(&receiver, kFormatsChanged);
    DeliverPosted();
    EXPECT_EQ(journal, (QStringList{"r got 32516 (7,-3)", "r got 32241 (0,0)"}));
}

TEST(MessagesTest, RefusesNullReceiversAndSystemNumbers)
{
    QStringList journal;
    TReceiver receiver("r", journal);
    EXPECT_FALSE(PostMessage(nullptr, kDataStoreChanged));
    // A refusal shows in the return value: 12 is too low a number and 70000 too high.
    EXPECT_FALSE(PostMessage(&receiver, 12));
    EXPECT_FALSE(PostMessage(&receiver, 70000));
}

TEST(MessagesTest, ReceiversGetMessagesInRegistrationOrderOnce)
{
    QStringList journal;
    TReceiver a("a", journal), b("b", journal);
    TMessageReceivers receivers;
    receivers.Register(&b);
    receivers.Register(&a);
    receivers.Register(&b);  // already registered
    EXPECT_EQ(receivers.Count(), 2);
    receivers.PostToAll(kDataStoreChanged);
    DeliverPosted();
    // The repeated registration of b neither adds a second delivery nor moves b behind a.
    EXPECT_EQ(journal, (QStringList{"b got 32242 (0,0)", "a got 32242 (0,0)"}));

    journal.clear();
    receivers.Deregister(&b);
    EXPECT_FALSE(receivers.Contains(&b));
    receivers.PostToAll(kDataStoreChanged);
    DeliverPosted();
    EXPECT_EQ(journal, QStringList{"a got 32242 (0,0)"});
}

TEST(MessagesTest, DestroyedReceiverIsSkipped)
{
    QStringList journal;
    TMessageReceivers receivers;
    TReceiver survivor("survivor", journal);
    auto* doomed = new TReceiver("doomed", journal);
    receivers.Register(doomed);
    receivers.Register(&survivor);

    // Destroyed with a message already queued for it.
    receivers.PostToAll(kDataStoreChanged);
    // Qt removes events still queued for an object when it is destroyed, so the flush never
    // reaches the dead receiver.
    delete doomed;
    DeliverPosted();
    EXPECT_EQ(journal, QStringList{"survivor got 32242 (0,0)"});

    // And destroyed before the next post.
    EXPECT_EQ(receivers.Count(), 1);
    journal.clear();
    receivers.PostToAll(kDataStoreChanged);
    DeliverPosted();
    EXPECT_EQ(journal, QStringList{"survivor got 32242 (0,0)"});
}

}  // namespace
