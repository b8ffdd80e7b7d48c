/*
 * Tests PathTokenField, the editor for file and folder name templates, through key clicks and
 * synthesised drag-and-drop events. Typed text is held in the text editor until Return turns it
 * into one token, and backspace in the empty editor removes the last token. Drops insert tokens at
 * a chip position while keeping at most one counter. tokensEdited must fire once for each real
 * change and never while the user is only typing. PathTokenMimeData carries tokens between the
 * palette and the field.
 */
#include "PathTokenField.h"
#include "PathTokenMimeData.h"
#include "TokenChip.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using Tokens = QList<FilePathToken>;
// Lets QFETCH and the test data columns carry token lists.
Q_DECLARE_METATYPE(Tokens)

namespace {
const FilePathToken Img = FilePathToken::plainTextToken(QStringLiteral("IMG_"));
const FilePathToken Counter = FilePathToken::counterToken();
const FilePathToken Date = FilePathToken::dateToken();
const FilePathToken Year = FilePathToken::yearToken();

// Drops `dropped` on the field at the given token position, as a drag from the palette does.
void dropTokens(PathTokenField &field, const Tokens &dropped, int atToken)
{
    field.show();
    // Default drop point near the right edge, after the last chip, used when atToken is past the
    // chips.
    QPoint position(field.width() - 5, field.height() / 2);
    if (atToken < field.chips().size())
        position = QPoint(field.chips().at(atToken)->geometry().left() + 1, field.height() / 2);
    std::unique_ptr<QMimeData> data(PathTokenMimeData::mimeDataWithTokens(dropped));
    QDragEnterEvent enter(position, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &enter);
    // The field must accept the drag on entering, or it would never receive the drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(position), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &drop);
}
} // namespace

class TestPathTokenField : public QObject
{
    Q_OBJECT

private slots:
    void typedTextBecomesAToken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::newRow("literal text") << QStringLiteral("Shoot-") << int(FilePathToken::PlainTextTokenType);
        QTest::newRow("a date's display text")
            << FilePathToken::displayTextForTokenType(FilePathToken::DateTokenType) << int(FilePathToken::DateTokenType);
        QTest::newRow("a minute's display text")
            << FilePathToken::displayTextForTokenType(FilePathToken::MinuteTokenType) << int(FilePathToken::MinuteTokenType);
        // Matching is case-sensitive: upper-cased display text stays plain text.
        QTest::newRow("a display text in other case stays literal")
            << FilePathToken::displayTextForTokenType(FilePathToken::YearTokenType).toUpper()
            << int(FilePathToken::PlainTextTokenType);
    }

    void typedTextBecomesAToken()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        PathTokenField field;
        field.setTokens({Img});
        QSignalSpy edits(&field, &PathTokenField::tokensEdited);
        field.show();
        // Typed keys only fill the editor; Return below commits them as one token.
        QTest::keyClicks(field.textEditor(), typed);
        QVERIFY(edits.isEmpty());   // nothing changes while the user types
        QTest::keyClick(field.textEditor(), Qt::Key_Return);
        QCOMPARE(edits.size(), 1);
        const Tokens tokens = field.tokens();
        QCOMPARE(tokens.size(), 2);
        QCOMPARE(tokens.at(1).type(), kind);
        QCOMPARE(tokens.at(1).fieldText(), typed);
        QCOMPARE(field.chips().size(), 2);
        // The editor is cleared once its text becomes a chip.
        QVERIFY(field.textEditor()->text().isEmpty());
    }

    void droppedTokensFollowTheCounterRule_data()
    {
        QTest::addColumn<Tokens>("existing");
        QTest::addColumn<Tokens>("dropped");
        QTest::addColumn<int>("atToken");
        QTest::addColumn<Tokens>("expected");
        // The field already holds a counter, so the dropped one is dropped and nothing changes.
        QTest::newRow("a second counter is refused") << Tokens{Img, Counter} << Tokens{Counter} << 0 << Tokens{Img, Counter};
        QTest::newRow("a counter into a name without one") << Tokens{Img} << Tokens{Counter} << 1 << Tokens{Img, Counter};
        QTest::newRow("a date before the first token") << Tokens{Img, Counter} << Tokens{Date} << 0
                                                        << Tokens{Date, Img, Counter};
        QTest::newRow("between two tokens") << Tokens{Img, Counter} << Tokens{Year} << 1 << Tokens{Img, Year, Counter};
        // Of two counters dropped at once only one goes in.
        QTest::newRow("two counters at once keep one") << Tokens{Img} << Tokens{Counter, Counter} << 1
                                                       << Tokens{Img, Counter};
        // The name already has a counter, so only the date of the dropped pair is inserted.
        QTest::newRow("a counter with a date: the date only") << Tokens{Counter} << Tokens{Date, Counter} << 1
                                                              << Tokens{Counter, Date};
    }

    void droppedTokensFollowTheCounterRule()
    {
        QFETCH(Tokens, existing);
        QFETCH(Tokens, dropped);
        QFETCH(int, atToken);
        QFETCH(Tokens, expected);
        PathTokenField field;
        field.setTokens(existing);
        QSignalSpy edits(&field, &PathTokenField::tokensEdited);
        dropTokens(field, dropped, atToken);
        QCOMPARE(field.tokens(), expected);
        // An unchanged template must not report an edit; a changed one reports exactly one.
        QCOMPARE(edits.size(), expected == existing ? 0 : 1);
        QCOMPARE(field.chips().size(), expected.size());
    }

    void typedCounterTextIsRefusedWhenTheNameHasOne()
    {
        PathTokenField field;
        field.setTokens({Img, Counter});
        field.show();
        QTest::keyClicks(field.textEditor(), FilePathToken::displayTextForTokenType(FilePathToken::CounterTokenType));
        QTest::keyClick(field.textEditor(), Qt::Key_Return);
        QCOMPARE(field.tokens(), (Tokens{Img, Counter}));
    }

    void backspaceInTheEmptyTextRemovesTheLastToken()
    {
        PathTokenField field;
        field.setTokens({Img, Date, Counter});
        field.show();
        QSignalSpy edits(&field, &PathTokenField::tokensEdited);
        QTest::keyClicks(field.textEditor(), QStringLiteral("x"));
        // Backspace removes tokens only when the editor is empty.
        QTest::keyClick(field.textEditor(), Qt::Key_Backspace);   // removes the typed letter only
        QCOMPARE(field.tokens().size(), 3);
        QTest::keyClick(field.textEditor(), Qt::Key_Backspace);
        // The last token, the counter, goes; the edit is reported once.
        QCOMPARE(field.tokens(), (Tokens{Img, Date}));
        QCOMPARE(edits.size(), 1);
    }

    void paletteChipsCarryTheirToken()
    {
        for (const FilePathToken &token : {Date, Counter, FilePathToken::secondToken()}) {
            std::unique_ptr<QMimeData> data(PathTokenMimeData::mimeDataWithTokens({token}));
            QCOMPARE(PathTokenMimeData::tokensFromMimeData(data.get()), Tokens{token});
        }
        QMimeData text;
        text.setText(QStringLiteral("Roll-"));
        // Plain text on the clipboard becomes a single text token.
        QCOMPARE(PathTokenMimeData::tokensFromMimeData(&text), Tokens{FilePathToken::plainTextToken(QStringLiteral("Roll-"))});
        QMimeData damaged;
        damaged.setData(PathTokenMimeData::mimeType(), QByteArray("\x00\x00\x00\x09zz", 6));
        // A payload under the token mime type that doesn't parse yields no tokens.
        QVERIFY(PathTokenMimeData::tokensFromMimeData(&damaged).isEmpty());
    }
};

// A full GUI application is needed, as the field is shown and receives widget events.
QTEST_MAIN(TestPathTokenField)
#include "tst_PathTokenField.moc"
