/*
 * Tests FilePathToken and PathTokenString. It covers how typed text maps to token kinds, how a
 * token list renders through QLocale date formatting, and how edits reach both a delegate and the
 * tokensChanged signal. It also covers how the archive format round-trips and how damaged bytes
 * are rejected. rawArchive() writes archives by hand so that each rejection row can vary a single
 * field. cleanup() resets the assertion handler so a capturing handler installed by one test never
 * outlives it.
 */
#include "KorvelleAssert.h"
#include "Localization.h"
#include "PathTokenString.h"
#include "PathTokenStringDelegateProtocol.h"
#include "TimeSource.h"

#include <QDataStream>
#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using Tokens = QList<FilePathToken>;

namespace {
// Stores the token list each time it is told of a change, so the test can count notifications and
// see the list as it was then.
struct RecordingDelegate : PathTokenStringDelegateProtocol
{
    QList<Tokens> seen;
    void pathTokenStringHasChanged(PathTokenString *s) override { seen.append(s->tokens()); }
};

// Builds tokens as if typed, so a display text such as "Year" becomes its kind while any other
// text stays literal.
Tokens tokensFromTexts(const QStringList &texts)
{
    Tokens tokens;
    for (const QString &t : texts)
        tokens.append(FilePathToken(t));
    return tokens;
}

// Writes the layout the reader expects, with each string length-prefixed by a quint32. The order
// is: magic, version, the key "tokens", the count, then per token the key "fieldText" and its
// bytes. The count is a separate argument so a row can claim more tokens than actually follow.
QByteArray rawArchive(quint32 magic, quint16 version, const QList<QByteArray> &texts, quint32 count)
{
    QByteArray data;
    // QDataStream writes big-endian by default, so the byte offsets patched below sit at fixed
    // places counted from the end.
    QDataStream out(&data, QIODevice::WriteOnly);
    out << magic << version;
    out << quint32(6);
    out.writeRawData("tokens", 6);
    out << count;
    for (const QByteArray &t : texts) {
        out << quint32(9);
        out.writeRawData("fieldText", 9);
        out << quint32(t.size());
        out.writeRawData(t.constData(), int(t.size()));
    }
    return data;
}
} // namespace

class PathTokenStringTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Localization::install(); }
    void cleanup() { KorvelleAssert::resetHandler(); }

    void displayTextsAreDistinctAndTranslated()
    {
        QSet<QString> texts;
        // Walks every integer from the date kind to the counter kind. Each display text must map
        // back to its own kind, and nine distinct texts must result.
        for (qint32 type = FilePathToken::DateTokenType; type <= FilePathToken::CounterTokenType; ++type) {
            const QString text = FilePathToken::displayTextForTokenType(type);
            // The raw placeholder must not appear, so each kind has its own display text once
            // Localization::install() has run.
            QVERIFY2(!text.contains(QLatin1String("Token Field Text")), qPrintable(text));
            texts.insert(text);
            QCOMPARE(FilePathToken::tokenTypeForFieldText(text), type);
        }
        QCOMPARE(texts.size(), 9);
        QCOMPARE(FilePathToken::counterToken().fieldText(), QStringLiteral("Counter"));
    }

    void kindFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("type");
        QTest::newRow("display text of date") << "Date" << qint32(FilePathToken::DateTokenType);
        QTest::newRow("display text of second") << "Second" << qint32(FilePathToken::SecondTokenType);
        QTest::newRow("display text of counter") << "Counter" << qint32(FilePathToken::CounterTokenType);
        // Only an exact, case-sensitive display text makes a kind. Lower case, a trailing blank,
        // brackets and the empty string all stay plain text.
        QTest::newRow("other case is literal") << "date" << qint32(FilePathToken::PlainTextTokenType);
        QTest::newRow("trailing blank is literal") << "Year " << qint32(FilePathToken::PlainTextTokenType);
        QTest::newRow("placeholder is literal") << "[Counter]" << qint32(FilePathToken::PlainTextTokenType);
        QTest::newRow("empty") << "" << qint32(FilePathToken::PlainTextTokenType);
    }
    void kindFromText()
    {
        QFETCH(QString, text);
        QFETCH(qint32, type);
        const FilePathToken token(text);
        QCOMPARE(token.type(), type);
        QCOMPARE(token.fieldText(), text);
        // Plain text, kind 0, gets the plain style; every recognised kind gets the rounded one.
        QCOMPARE(token.style(), type == 0 ? quint32(FilePathToken::PlainTextTokenStyle)
                                          : quint32(FilePathToken::RoundedTokenStyle));
    }

    void unknownKindIsReported()
    {
        QStringList messages;
        KorvelleAssert::setHandler([&](const AssertionFailure &f) { messages.append(f.message); });
        // Kinds out of range, above and below, return style 0 and report one failure each through
        // the handler.
        QCOMPARE(FilePathToken::tokenStyleForTokenType(10), 0u);
        QCOMPARE(FilePathToken::tokenStyleForTokenType(-1), 0u);
        QCOMPARE(messages, QStringList({"unknown token type", "unknown token type"}));
    }

    void rendering_data()
    {
        QTest::addColumn<Tokens>("tokens");
        QTest::addColumn<QString>("pattern"); // the expected text as a date pattern
        QTest::newRow("empty") << Tokens{} << "";
        // The pattern is a QLocale date format in which quoted parts stay literal. The counter
        // placeholder therefore renders as the text "[Counter]".
        QTest::newRow("default file name") << PathTokenString::defaultFileNameTokens() << "'IMG_[Counter]'";
        QTest::newRow("default folder name") << PathTokenString::defaultFolderNameTokens() << "'Folder_'yyyy-MM-dd";
        // The time kind renders as HH-mm-ss, and the hour, minute and second kinds each render a
        // bare two-digit field.
        QTest::newRow("every kind")
            << Tokens{FilePathToken::yearToken(), FilePathToken::plainTextToken("."), FilePathToken::monthToken(),
                      FilePathToken::plainTextToken("."), FilePathToken::dayToken(), FilePathToken::plainTextToken(" "),
                      FilePathToken::hourToken(), FilePathToken::minuteToken(), FilePathToken::secondToken(),
                      FilePathToken::plainTextToken(" "), FilePathToken::timeToken(), FilePathToken::counterToken()}
            << "yyyy.MM.dd HHmmss HH-mm-ss'[Counter]'";
        QTest::newRow("literal holding the placeholder") << Tokens{FilePathToken::plainTextToken("a[Counter]b")}
                                                         << "'a[Counter]b'";
        QTest::newRow("typed display text becomes the kind") << tokensFromTexts({"Shot ", "Year"}) << "'Shot 'yyyy";
        // A single quote inside a literal is doubled in the pattern, because '' is QLocale's
        // escape for it.
        QTest::newRow("quotes and unicode stay literal") << tokensFromTexts({"it's ", "Ünïcødé/"}) << "'it''s Ünïcødé/'";
    }
    void rendering()
    {
        QFETCH(Tokens, tokens);
        QFETCH(QString, pattern);
        const PathTokenString tokenString(tokens);
        // The clock may tick between the reads; the rendering must match one side of it.
        const QString before = QLocale().toString(TimeSource::now(), pattern);
        const QString rendered = tokenString.stringValue();
        const QString after = QLocale().toString(TimeSource::now(), pattern);
        // The error message shows only the first of the two acceptable renderings.
        QVERIFY2(rendered == before || rendered == after, qPrintable(rendered + " vs " + before));
    }

    void hasToken()
    {
        const PathTokenString folder(PathTokenString::defaultFolderNameTokens());
        QVERIFY(folder.hasToken(FilePathToken::DateTokenType));
        QVERIFY(folder.hasToken(FilePathToken::PlainTextTokenType));
        QVERIFY(!folder.hasToken(FilePathToken::CounterTokenType));
        // An empty string holds no tokens, so it does not hold plain text either.
        QVERIFY(!PathTokenString().hasToken(FilePathToken::PlainTextTokenType));
    }

    void editingNotifiesDelegateAndTie()
    {
        PathTokenString tokenString(PathTokenString::defaultFileNameTokens());
        RecordingDelegate delegate;
        tokenString.setDelegate(&delegate);
        QSignalSpy spy(&tokenString, &PathTokenString::tokensChanged);

        // Inserting a date at index 1 and then dropping index 0 turns the two default tokens into
        // [date, counter].
        tokenString.insertObjectInTokensAtIndex(FilePathToken::dateToken(), 1);
        tokenString.removeObjectFromTokensAtIndex(0);
        const Tokens expected{FilePathToken::dateToken(), FilePathToken::counterToken()};
        QCOMPARE(tokenString.tokens(), expected);
        QCOMPARE(delegate.seen.size(), 2);
        QCOMPARE(delegate.seen.last(), expected);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.last().first().value<Tokens>(), expected);

        QStringList failures;
        KorvelleAssert::setHandler([&](const AssertionFailure &f) { failures.append(f.message); });
        // With two tokens, 3 is past the last insert index 2, 2 is past the last removable index
        // 1, and -1 is negative. Each call reports one failure, leaves the list as it was and
        // emits nothing.
        tokenString.insertObjectInTokensAtIndex(FilePathToken::dayToken(), 3);
        tokenString.removeObjectFromTokensAtIndex(2);
        tokenString.removeObjectFromTokensAtIndex(-1);
        QCOMPARE(failures.size(), 3);
        QCOMPARE(tokenString.tokens(), expected);
        QCOMPARE(spy.size(), 2);
    }

    void archiveRoundTrip_data()
    {
        QTest::addColumn<Tokens>("tokens");
        QTest::newRow("empty") << Tokens{};
        QTest::newRow("default file name") << PathTokenString::defaultFileNameTokens();
        // Covers every display text, an empty literal, the placeholder, non-Latin text and a
        // 300-character literal.
        QTest::newRow("every kind and odd literals")
            << tokensFromTexts({"Date", "Year", "Month", "Day", "Time", "Hour", "Minute", "Second", "Counter", "",
                                "[Counter]", "日付 ✓", QString(300, QChar('x'))});
    }
    void archiveRoundTrip()
    {
        QFETCH(Tokens, tokens);
        const QByteArray data = PathTokenString(tokens).archivedData();
        // Returns an empty optional whenever the bytes cannot be read back.
        const auto restored = PathTokenString::tokensWithArchivedData(data);
        QVERIFY(restored.has_value());
        QCOMPARE(*restored, tokens);
    }

    void storedTextsOfAnotherLanguageComeBackLiteral()
    {
        // The texts are not display texts in this language, so they come back as literal plain
        // text and not as kinds.
        const QByteArray data = rawArchive(0x4B505453, 1, {"Datum", "Zähler"}, 2);
        const auto restored = PathTokenString::tokensWithArchivedData(data);
        QVERIFY(restored.has_value());
        QCOMPARE(restored->size(), 2);
        QCOMPARE(restored->at(0).type(), qint32(FilePathToken::PlainTextTokenType));
        QCOMPARE(restored->at(1).fieldText(), QStringLiteral("Zähler"));
    }

    void badBytesAreRejected_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an archive") << QByteArray("IMG_[Counter]");
        QTest::newRow("wrong magic") << rawArchive(0x4B505454, 1, {"a"}, 1);
        QTest::newRow("newer version") << rawArchive(0x4B505453, 2, {"a"}, 1);
        // The count claims two tokens but only one follows.
        QTest::newRow("count larger than the tokens") << rawArchive(0x4B505453, 1, {"a"}, 2);
        QTest::newRow("huge count") << rawArchive(0x4B505453, 1, {"a"}, 0xFFFFFFFF);
        QTest::newRow("invalid UTF-8") << rawArchive(0x4B505453, 1, {QByteArray("\xC3\x28")}, 1);
        QTest::newRow("trailing byte") << rawArchive(0x4B505453, 1, {"a"}, 1) + QByteArray(1, '\0');
        // With one text "abc", the archive ends with 4 length bytes followed by 3 text bytes, so
        // size − 7 is the high byte of the length. Setting it to 0x7F claims about two billion
        // bytes.
        QByteArray hugeLength = rawArchive(0x4B505453, 1, {"abc"}, 1);
        hugeLength[hugeLength.size() - 7] = '\x7F'; // length field of the text
        QTest::newRow("text length past the end") << hugeLength;
        QByteArray wrongKey = rawArchive(0x4B505453, 1, {"a"}, 1);
        // Capitalises the key to "FieldText", which the reader must refuse.
        wrongKey[wrongKey.indexOf("fieldText")] = 'F';
        QTest::newRow("wrong key") << wrongKey;
    }
    void badBytesAreRejected()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PathTokenString::tokensWithArchivedData(data).has_value());
    }

    // Every proper prefix of a valid archive, from zero bytes up to one byte short, must be
    // rejected.
    void everyTruncationIsRejected()
    {
        const QByteArray data = PathTokenString(PathTokenString::defaultFolderNameTokens()).archivedData();
        for (qsizetype length = 0; length < data.size(); ++length)
            QVERIFY2(!PathTokenString::tokensWithArchivedData(data.left(length)).has_value(),
                     qPrintable(QString::number(length)));
    }
};

QTEST_GUILESS_MAIN(PathTokenStringTest)
#include "tst_PathTokenString.moc"
