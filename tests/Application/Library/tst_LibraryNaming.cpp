/*
 * Checks how the library content model turns the folder and file name templates into the next
 * picture's path. It covers counter padding and 16-bit wrapping, skipping names already in use in
 * the target folder, reusing or advancing folders, neutralising separators and parent components,
 * fallbacks for empty templates or damaged stored values, and the rules for editing counter
 * tokens. Each test builds its model through makeModel on a fresh lib<N> folder, and every model
 * shares one PreferenceStore. Because the store persists across tests, init resets the digit count
 * before each one and the damaged-state test removes its key again.
 */
#include <CounterNumOfDigitsToMaxValueTransformer.h>
#include <KorvelleAssert.h>
#include <LibraryContentModel.h>
#include <LibraryNaming.h>
#include <Localization.h>
#include <PathTokenEditingRules.h>
#include <PreferenceDefaults.h>
#include <PreferenceKeys.h>
#include <PreferenceStore.h>
#include <TimeSource.h>
#include <ValueTransformerRegistry.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using Tokens = QList<FilePathToken>;

// "IMG_|#" is the literal IMG_ followed by a counter token; "@" is a date token.
static Tokens tokens(const QString &spec)
{
    Tokens result;
    // Qt::SkipEmptyParts drops empty pieces, so an empty spec gives an empty token list, which the
    // empty-template tests rely on, and "a||b" gives two literal tokens.
    for (const QString &part : spec.split('|', Qt::SkipEmptyParts)) {
        // Only a whole piece equal to # or @ becomes a token; text such as "A[Counter]B" stays one
        // plain-text token, so any placeholder found inside it is the model's doing.
        if (part == "#")
            result.append(FilePathToken::counterToken());
        else if (part == "@")
            result.append(FilePathToken::dateToken());
        else
            result.append(FilePathToken::plainTextToken(part));
    }
    return result;
}

class TestLibraryNaming : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One store for the whole run, created in initTestCase; every model is pointed at it, so a
    // value set by one test is still there in later tests unless it is reset.
    std::unique_ptr<PreferenceStore> m_store;
    QString m_lib;
    // Incremented on each makeModel call so every model, and every data row, gets its own lib<N>
    // folder and sees no files left by an earlier one.
    int m_round = 0;

    // A model on a fresh library holding `files` (relative paths), loaded when `load`.
    std::unique_ptr<LibraryContentModel> makeModel(const QStringList &files, bool load = true)
    {
        m_lib = m_dir.filePath(QString("lib%1").arg(++m_round));
        QDir().mkpath(m_lib);
        for (const QString &file : files) {
            // Creates intermediate folders such as F or F/sub before the file itself.
            QDir().mkpath(QFileInfo(m_lib + '/' + file).path());
            QFile f(m_lib + '/' + file);
            // Opening for writing creates an empty file; only the name matters for naming.
            f.open(QIODevice::WriteOnly);
        }
        auto model = std::make_unique<LibraryContentModel>();
        model->setPreferenceStore(m_store.get());
        model->setLibraryPath(m_lib);
        if (load) {
            // Loading is asynchronous: the root folder only appears after reloading is enabled, so
            // this polls for up to five seconds and merely warns on timeout, leaving the test's
            // own comparisons to fail.
            model->setIsReloadingEnabled(true);
            if (!QTest::qWaitFor([&] { return model->libraryRootFolder() != nullptr; }, 5000))
                qWarning("library not loaded");
        }
        return model;
    }

private slots:
    void initTestCase()
    {
        Localization::install();
        TimeSource::setScale(0.05);
        // The store's file lives in m_dir, so it goes away with the temporary directory.
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath("prefs.conf"));
        PreferenceDefaults::registerDefaults(*m_store);
    }
    // Every test starts from five counter digits, the width all expected names below assume.
    void init() { m_store->setValue(CounterNumberOfDigitsPreferenceKey, 5); }

    void counterText_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << 5 << "00000";
        // The expected values follow a 16-bit unsigned conversion ("hu" in the format checked
        // below): 65536 gives 0, and 70000 gives 70000 - 65536 = 4464, padded to 04464.
        QTest::newRow("wraps at 65536") << qint64(65536) << 5 << "00000";
        QTest::newRow("70000") << qint64(70000) << 5 << "04464";
        // The digit count is a minimum width, not a maximum: 123 with two digits stays 123.
        QTest::newRow("more digits than padding") << qint64(123) << 2 << "123";
        // -1 taken as an unsigned 16-bit value is 65535.
        QTest::newRow("negative as unsigned 16-bit") << qint64(-1) << 5 << "65535";
        QTest::newRow("seven digits") << qint64(42) << 7 << "0000042";
    }
    void counterText()
    {
        QFETCH(qint64, value);
        QFETCH(int, digits);
        QFETCH(QString, expected);
        QCOMPARE(LibraryNaming::counterText(value, digits), expected);
        // Checked on every row; the format for five digits does not depend on the row's data.
        QCOMPARE(LibraryNaming::counterFormat(5), QByteArray("%.5hu"));
    }

    void defaultTemplatesNameTheFirstPictureAndNeedNoTree()
    {
        // The default templates are expected to give Folder_ plus today's date, so the existing
        // file sits exactly where the first picture would go.
        const QString folder = "Folder_" + QDate::currentDate().toString("yyyy-MM-dd");
        // load is false, so no tree exists and the existing IMG_00003.JPG cannot be seen by the
        // name generator.
        auto model = makeModel({folder + "/IMG_00003.JPG"}, false);
        // Binding makes the model follow the store, so the start value written next shows up in
        // sequentialCounterValue.
        model->bindToPreferences(*m_store, false);
        m_store->setValue(CounterSequentialInitialValuePreferenceKey, 3);
        QCOMPARE(model->sequentialCounterValue(), 3);
        // No tree loaded yet: the start value is used without a collision check.
        QCOMPARE(model->generateNextImagePathWithoutExtension(), m_lib + "/" + folder + "/IMG_00003");
        // Setting the counter on the model is written back to the store, as the next comparison
        // checks.
        model->setSequentialCounterValue(0);
        QCOMPARE(m_store->integerValue(CounterSequentialInitialValuePreferenceKey), 0);
        QCOMPARE(model->generateNextImagePathWithoutExtension(), m_lib + "/" + folder + "/IMG_00000");
        // With the sequential counter off, the name uses 00000 even after the value is set to 9.
        model->setIsSequentialCounter(false);
        model->setSequentialCounterValue(9);
        QCOMPARE(model->generateNextImagePathWithoutExtension(), m_lib + "/" + folder + "/IMG_00000");
    }

    void fileNameSkipsNamesInUse_data()
    {
        QTest::addColumn<QString>("fileTemplate");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "IMG_|#" << QStringList{} << 0 << "IMG_00000";
        // The existing name differs in case and extension from IMG_00003, yet counts as taken, so
        // start 3 moves on to 4.
        QTest::newRow("case and extension ignored") << "IMG_|#" << QStringList{"F/img_00003.jpg"} << 3 << "IMG_00004";
        // Starting at 0: 00000 and 00001 are taken, 00002 is free and wins, although 00003 also
        // exists.
        QTest::newRow("several taken") << "IMG_|#" << QStringList{"F/IMG_00000.CR2", "F/IMG_00001.JPG", "F/IMG_00003.JPG"}
                                       << 0 << "IMG_00002";
        // A .mov file reserves its name but a .txt file does not, so only some file types count in
        // the check.
        QTest::newRow("movies count") << "IMG_|#" << QStringList{"F/IMG_00000.mov"} << 0 << "IMG_00001";
        QTest::newRow("unlisted files do not") << "IMG_|#" << QStringList{"F/IMG_00000.txt"} << 0 << "IMG_00000";
        // Only files directly in F count: F/sub and the library root are other folders.
        QTest::newRow("other folders do not") << "IMG_|#" << QStringList{"F/sub/IMG_00000.JPG", "IMG_00000.JPG"} << 0
                                              << "IMG_00000";
        // A template without a counter cannot vary, so a taken name gets a (NNNNN) suffix from 1
        // on; the start value 7 plays no part.
        QTest::newRow("literal only") << "Shot" << QStringList{"F/Shot.CR2"} << 7 << "Shot(00001)";
        // The suffix check is case-insensitive too: shot(00001).JPG takes suffix 1, so 2 is used.
        QTest::newRow("literal only, next") << "Shot" << QStringList{"F/Shot.CR2", "F/shot(00001).JPG"} << 0
                                            << "Shot(00002)";
        // The literal text [Counter] acts as the counter: A00005B is taken at start 5, giving
        // A00006B.
        QTest::newRow("placeholder in literal text") << "A[Counter]B" << QStringList{"F/A00005B.JPG"} << 5 << "A00006B";
        // In the file name each / becomes _, so a file template never leaves folder F: ../x/ plus
        // counter 1 gives .._x_00001.
        QTest::newRow("separators stay in the folder") << "../x/|#" << QStringList{} << 1 << ".._x_00001";
    }
    void fileNameSkipsNamesInUse()
    {
        QFETCH(QString, fileTemplate);
        QFETCH(QStringList, existing);
        QFETCH(int, start);
        QFETCH(QString, expected);
        // F/other.jpg is always added so that folder F exists even for rows with no existing
        // files.
        auto model = makeModel(existing + QStringList{"F/other.jpg"});
        model->folderNameTokenString()->setTokens(tokens("F"));
        model->fileNameTokenString()->setTokens(tokens(fileTemplate));
        QCOMPARE(model->instantiateFileNameTemplateWithCounterInitialValue(start), expected);
    }

    void folderNameReusesOrMovesOn_data()
    {
        QTest::addColumn<QString>("folderTemplate");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // A folder name without a counter is reused when that folder already exists.
        QTest::newRow("date folder reused") << "Folder_|@" << QStringList{"Folder_" + today + "/a.jpg"}
                                            << "Folder_" + today;
        // Folder names are skipped case-insensitively and whatever they hold, even just a .txt
        // file; the folder counter starts at 0 on its own, so Set_00002 comes next.
        QTest::newRow("counter folder moves on") << "Set_|#" << QStringList{"Set_00000/a.jpg", "set_00001/x.txt"}
                                                 << "Set_00002";
        // Slashes in the folder template give nested folders.
        QTest::newRow("several components") << "a/b" << QStringList{"a/b/x.jpg"} << "a/b";
        // Each .. component becomes __, so the folder cannot climb out of the library.
        QTest::newRow("parent components neutralised") << "../../etc/|@" << QStringList{} << "__/__/etc/" + today;
        // Leading and doubled slashes are dropped and a . component becomes _, giving tmp/x/_/y.
        QTest::newRow("absolute path made relative") << "/tmp//x/./y" << QStringList{} << "tmp/x/_/y";
    }
    void folderNameReusesOrMovesOn()
    {
        QFETCH(QString, folderTemplate);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        auto model = makeModel(existing);
        model->setSequentialCounterValue(40);   // the folder counter does not use it
        model->folderNameTokenString()->setTokens(tokens(folderTemplate));
        model->fileNameTokenString()->setTokens(tokens("IMG_|#"));
        QCOMPARE(model->instantiateFolderNameTemplate(), expected);
        const QString path = model->generateNextImagePathWithoutExtension();
        // The file counter value 40 set above must appear in the file name, inside the
        // instantiated folder.
        QCOMPARE(path, m_lib + "/" + expected + "/IMG_00040");
        // cleanPath resolves any .. left in the result, so this shows the final path stays below
        // the library.
        QVERIFY(QDir::cleanPath(path).startsWith(m_lib + "/"));
    }

    // A picture always lands inside the library: an empty folder name is the library folder,
    // an empty file name is the default file template's, with a log line.
    void emptyTemplatesKeepPicturesInsideTheLibrary_data()
    {
        QTest::addColumn<QString>("folderTemplate");
        QTest::addColumn<QString>("fileTemplate");
        QTest::addColumn<QString>("expected");
        // Both empty: the file falls back to the default IMG_[Counter] template and the folder to
        // the library root.
        QTest::newRow("both empty") << "" << "" << "IMG_00007";
        QTest::newRow("file name empty") << "F" << "" << "F/IMG_00007";
        QTest::newRow("folder name empty") << "" << "Shot_|#" << "Shot_00007";
        // A folder template made only of separators counts as empty.
        QTest::newRow("folder name only separators") << "//" << "" << "IMG_00007";
    }
    void emptyTemplatesKeepPicturesInsideTheLibrary()
    {
        QFETCH(QString, folderTemplate);
        QFETCH(QString, fileTemplate);
        QFETCH(QString, expected);
        // IMG_00000.JPG exists at the library root, but the counter is 7, so no collision shifts
        // the expected names.
        auto model = makeModel({"IMG_00000.JPG"});
        model->setSequentialCounterValue(7);
        model->folderNameTokenString()->setTokens(tokens(folderTemplate));
        model->fileNameTokenString()->setTokens(tokens(fileTemplate));
        // ignoreMessage both silences and requires the warning: the test fails if the fallback is
        // not logged.
        if (fileTemplate.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, "The file name template gives an empty name; using \"IMG_[Counter]\" instead.");
        QCOMPARE(model->generateNextImagePathWithoutExtension(), m_lib + "/" + expected);
    }

    // Damaged stored naming state is replaced, and the log says what was wrong and what is used.
    void damagedStoredNamingIsReplacedWithALogLine_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expectedName");
        // A stored value that does not read back as a template is replaced by the default file
        // template.
        QTest::newRow("damaged file template")
            << ImageFileTokenStringPreferenceKey << QVariant(QByteArray("KPTS\x01garbage"))
            << "The stored naming template ImageFileTokenString is damaged; using the default \"IMG_[Counter]\"."
            << "IMG_00003";
        // The digit count is clamped to 1 to 10: -5 becomes 1, so counter 3 prints as IMG_3, and
        // 40 becomes 10, giving IMG_0000000003.
        QTest::newRow("digits below the range") << CounterNumberOfDigitsPreferenceKey << QVariant(-5)
                                                << "The stored CounterNumberOfDigits (-5) is outside 1 to 10; using 1."
                                                << "IMG_3";
        QTest::newRow("digits above the range") << CounterNumberOfDigitsPreferenceKey << QVariant(40)
                                                << "The stored CounterNumberOfDigits (40) is outside 1 to 10; using 10."
                                                << "IMG_0000000003";
    }
    void damagedStoredNamingIsReplacedWithALogLine()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        QFETCH(QString, expectedName);
        auto model = makeModel({}, false);
        // The sequential counter is turned on so the value 3 set below appears in the name.
        m_store->setValue(CounterIsSequentialPreferenceKey, true);
        m_store->setValue(key, stored);
        // The guard removes the damaged value on every exit, including a failing comparison, so
        // later tests read the defaults again.
        const auto restore = qScopeGuard([&] { m_store->removeValue(key); });
        // Registered before binding, so the warning is matched whichever later step logs it.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
        model->bindToPreferences(*m_store, false);
        model->setSequentialCounterValue(3);
        QCOMPARE(QFileInfo(model->generateNextImagePathWithoutExtension()).fileName(), expectedName);
    }

    void editingRules()
    {
        // At most one counter token.
        const Tokens withCounter = tokens("IMG_|#");
        // Adding tokens that contain a counter to a template that already has one drops the added
        // counter; index 0 puts x at the front.
        QCOMPARE(PathTokenEditingRules::tokensByAdding(withCounter, tokens("#|x"), 0), tokens("x|IMG_|#"));
        // Two counters added to a template without one keep only one, appended at the end.
        QCOMPARE(PathTokenEditingRules::tokensByAdding(tokens("IMG_"), tokens("#|#")), tokens("IMG_|#"));
        // Counter controls depend on whether either template holds a counter token; a date token
        // alone does not enable them.
        QVERIFY(PathTokenEditingRules::counterControlsEnabled(tokens("a"), tokens("b|#")));
        QVERIFY(!PathTokenEditingRules::counterControlsEnabled(tokens("a|@"), tokens("b")));

        // The largest initial value for N digits, by name from the registry.
        CounterNumOfDigitsToMaxValueTransformer::registerTransformer();
        auto transformer = ValueTransformerRegistry::transformer("CounterNumOfDigitsToMaxValueTransformer");
        QVERIFY(transformer);
        // For N digits the largest value is 10^N - 1: 5 gives 99999 and 2 gives 99, from int or
        // double input, always returned as a double.
        QCOMPARE(transformer->transformedValue(5), QVariant(99999.0));
        QCOMPARE(transformer->transformedValue(2.0), QVariant(99.0));
        // An invalid input gives an invalid result without an assertion; only the non-numeric
        // string below reaches the handler.
        QVERIFY(!transformer->transformedValue(QVariant()).isValid());
        QVERIFY(!transformer->allowsReverseTransformation());
        QStringList failures;
        // The replacement handler collects assertion messages, so the failure for a string input
        // can be counted.
        KorvelleAssert::setHandler([&](const AssertionFailure &f) { failures.append(f.message); });
        QVERIFY(!transformer->transformedValue("five").isValid());
        KorvelleAssert::resetHandler();
        QCOMPARE(failures.size(), 1);
    }

    void digitsChangeResetsTooLargeInitialValue_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("expected");
        // When the digit count drops, a start value above 10^N is reset to 0: 150 is above 100 for
        // two digits, while exactly 100 and 99 stay.
        QTest::newRow("150 with 2 digits") << 150 << 2 << 0;
        QTest::newRow("exactly 10^N stays") << 100 << 2 << 100;
        QTest::newRow("below stays") << 99 << 2 << 99;
        QTest::newRow("more digits") << 150 << 6 << 150;
    }
    void digitsChangeResetsTooLargeInitialValue()
    {
        QFETCH(int, stored);
        QFETCH(int, digits);
        QFETCH(int, expected);
        auto model = makeModel({}, false);
        model->bindToPreferences(*m_store, false);
        model->setSequentialCounterValue(stored);
        // The digit count is changed in the store, not on the model, so the reset must come
        // through the binding.
        m_store->setValue(CounterNumberOfDigitsPreferenceKey, digits);
        QCOMPARE(model->sequentialCounterValue(), expected);
        // The reset value is written back to the store as well.
        QCOMPARE(m_store->integerValue(CounterSequentialInitialValuePreferenceKey), qint64(expected));
    }
};

// Runs on a core application without a GUI, which is enough for the event loop that qWaitFor
// spins.
QTEST_GUILESS_MAIN(TestLibraryNaming)
#include "tst_LibraryNaming.moc"
