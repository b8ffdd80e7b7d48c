/*
 * Checks PreferenceStore, a key-value store kept in a settings file. Values read back with their
 * registered default's type after reopening, colours are stored as ColorArchiver bytes, and stored
 * values of the wrong kind or a damaged file fall back to the defaults with a warning, while
 * defaults themselves are never written. Changes reach observers on the changing thread and can be
 * tied both ways to a QObject property; observations and ties end with their object. init gives
 * each test function its own file in a temporary folder and removes it first.
 */
#include "ColorArchiver.h"
#include "PreferenceStore.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
class Counter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
public:
    int count() const { return m_count; }
    // Announces every assignment, as some models do: the tie must not echo it back forever.
    void setCount(int count)
    {
        // Counts every setter call, so the tie test can prove the store does not write the value
        // back.
        ++writes;
        m_count = count;
        emit countChanged();
    }
    int writes = 0;
signals:
    void countChanged();

private:
    // Starts at -1, unlike the default 10, so a tie that never pushed a value would show.
    int m_count = -1;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // In a void helper QVERIFY records the failure and returns from the helper only; the calling
    // test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class PreferenceStoreTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_path;

    // The defaults give each key a type, and the store is expected to read stored text back as
    // that type.
    QVariantMap defaults() const
    {
        return {{"flag", true},
                {"count", 10},
                {"ratio", 2.5},
                {"name", QStringLiteral("Korvelle")},
                {"when", QDateTime(QDate(2026, 3, 1), QTime(12, 0))},
                {"days", QVariant::fromValue(QList<int>{1, 2, 3, 4, 5})},
                {"data", QByteArray("abc")},
                {"color", ColorArchiver::archivedDataWithColor(QColor(Qt::magenta))}};
    }

private slots:
    void init()
    {
        // Named after the test function, and removed so every row and every test starts with no
        // stored values.
        m_path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".conf");
        QFile::remove(m_path);
    }

    void standardStoreLivesInTheConfigurationFolder()
    {
        // Expects the XDG configuration folder, or ~/.config when XDG_CONFIG_HOME is unset.
        QCOMPARE(PreferenceStore::standardFilePath(),
                 qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config") + "/Korvelle/Korvelle.conf");
    }

    void valuesKeepTheirKindsAcrossRuns_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << "flag" << QVariant(false);
        QTest::newRow("integer") << "count" << QVariant(-42);
        QTest::newRow("double") << "ratio" << QVariant(0.125);
        // Characters that the settings file syntax uses as separators must round-trip unchanged.
        QTest::newRow("text with separators") << "name" << QVariant(QStringLiteral("a, b = c; [d]"));
        // "007" must stay text because the default of "name" is a string; it must not become 7.
        QTest::newRow("text that looks like a number") << "name" << QVariant(QStringLiteral("007"));
        QTest::newRow("date with milliseconds")
            << "when" << QVariant(QDateTime(QDate(2031, 12, 24), QTime(23, 59, 58, 765)));
        QTest::newRow("list of integers") << "days" << QVariant::fromValue(QList<int>{0, 6});
        QTest::newRow("empty list") << "days" << QVariant::fromValue(QList<int>{});
        // Holds a zero byte, 0xff, a comma, an equals sign and a newline, which all need escaping
        // in the file.
        QTest::newRow("bytes") << "data" << QVariant(QByteArray("\x00\xff,=\n", 5));
    }
    void valuesKeepTheirKindsAcrossRuns()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        {
            // The block closes the store before reopening, so the value must have been written by
            // then.
            PreferenceStore store(m_path);
            store.registerDefaults(defaults());
            store.setValue(key, value);
            QCOMPARE(store.value(key), value);
        }
        PreferenceStore reopened(m_path);
        reopened.registerDefaults(defaults());
        // The type is checked on its own, so a value read back as another kind fails even if it
        // compares equal.
        QCOMPARE(reopened.value(key).metaType(), value.metaType());
        QCOMPARE(reopened.value(key), value);
    }

    void colorsAreArchived()
    {
        const QColor translucent = QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.5f);
        {
            PreferenceStore store(m_path);
            store.registerDefaults(defaults());
            QCOMPARE(store.colorValue("color"), QColor(Qt::magenta));
            store.setValue("color", translucent);
            // setValue with a colour stores the archived bytes, not a QColor.
            QCOMPARE(store.value("color").metaType().id(), QMetaType::QByteArray);
        }
        PreferenceStore reopened(m_path);
        QCOMPARE(reopened.colorValue("color"), translucent);
        // The stored bytes are in the ColorArchiver form, so decoding them directly gives the same
        // colour.
        QCOMPARE(ColorArchiver::colorWithArchivedData(reopened.dataValue("color")), translucent);
    }

    void keyWithoutDefault()
    {
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        // A key with neither a stored value nor a default reads as an invalid variant, and each
        // typed getter returns its type's empty value.
        QVERIFY(!store.value("missing").isValid());
        QCOMPARE(store.boolValue("missing"), false);
        QCOMPARE(store.integerValue("missing"), 0);
        QCOMPARE(store.doubleValue("missing"), 0.0);
        QCOMPARE(store.stringValue("missing"), QString());
        QVERIFY(!store.dateValue("missing").isValid());
        QVERIFY(store.dataValue("missing").isEmpty());
        QVERIFY(store.integerListValue("missing").isEmpty());
        QVERIFY(!store.colorValue("missing").isValid());

        store.setValue("missing", 3);
        PreferenceStore reopened(m_path);
        QCOMPARE(reopened.integerValue("missing"), 3);
        // The integer 3 reads as true through boolValue.
        QCOMPARE(reopened.boolValue("missing"), true);
    }

    void removalReadsTheDefaultAgain()
    {
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        store.setValue("name", QStringLiteral("elsewhere"));
        QVERIFY(store.hasStoredValue("name"));
        // Removing the stored value lets the registered default show again, and the removal
        // reaches the file.
        store.removeValue("name");
        QVERIFY(!store.hasStoredValue("name"));
        QCOMPARE(store.stringValue("name"), QStringLiteral("Korvelle"));
        PreferenceStore reopened(m_path);
        QVERIFY(!reopened.hasStoredValue("name"));
    }

    void defaultsAreNeverWritten()
    {
        {
            PreferenceStore store(m_path);
            store.registerDefaults(defaults());
            store.setValue("other", 1);
        }
        PreferenceStore reopened(m_path);
        // Only "other" was set, so no key that has a default may appear in the file.
        for (const QString &key : defaults().keys())
            QVERIFY2(!reopened.hasStoredValue(key), qPrintable(key));
    }

    void storedValueOfTheWrongKindReadsTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("word as bool") << "flag" << QByteArray("banana");
        QTest::newRow("fraction as integer") << "count" << QByteArray("2.5");
        // Larger than an int can hold, so it counts as the wrong kind rather than wrapping.
        QTest::newRow("overflowing integer") << "count" << QByteArray("99999999999");
        QTest::newRow("word as double") << "ratio" << QByteArray("fast");
        // @ByteArray(...) is the form QSettings writes for bytes; for a key whose default is a
        // string it must be refused.
        QTest::newRow("bytes as text") << "name" << QByteArray("@ByteArray(abc)");
        QTest::newRow("word as date") << "when" << QByteArray("yesterday");
        QTest::newRow("list with a word") << "days" << QByteArray("\"1,x,3\"");
        QTest::newRow("text as bytes") << "data" << QByteArray("plain");
        // Readable as bytes, but no valid archived colour.
        QTest::newRow("damaged colour") << "color" << QByteArray("@ByteArray(KCLR)");
    }
    void storedValueOfTheWrongKindReadsTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        // Writes a one-key INI file by hand in the General section, which the store reads when it
        // opens.
        writeFile(m_path, "[General]\n" + key.toUtf8() + "=" + stored + "\n");
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        // Each fallback must log a warning naming the key in quotes and mentioning the default.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"%1\".*default").arg(key)));
        if (key == u"color") // colours are data: any bytes are data, but not a colour
            QCOMPARE(store.colorValue(key), QColor(Qt::magenta));
        else
            QCOMPARE(store.value(key), defaults().value(key));
    }

    void handWrittenValuesOfTheRightKind()
    {
        // Hand-written forms: a quoted comma-separated list and an ISO date with milliseconds and
        // a Z suffix.
        writeFile(m_path, "[General]\nflag=false\ncount=7\nratio=3.75\ndays=\"6, 0\"\nwhen=2030-01-02T03:04:05.006Z\n");
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        QCOMPARE(store.value("flag"), QVariant(false));
        QCOMPARE(store.value("count"), QVariant(7));
        QCOMPARE(store.doubleValue("ratio"), 3.75);
        // 3.75 read as an integer gives 3, dropping the fraction.
        QCOMPARE(store.integerValue("ratio"), 3);
        QCOMPARE(store.doubleValue("count"), 7.0);
        QCOMPARE(store.integerListValue("days"), (QList<int>{6, 0}));
        // The Z suffix makes the date UTC.
        QCOMPARE(store.dateValue("when"), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
    }

    void damagedSettingsFileIsKeptAsideAndReadsDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unterminated section") << QByteArray("[General\nflag=false\ncount=3\n");
        QTest::newRow("binary garbage") << QByteArray("flag=false\n\x00\x01\x02\xff\xfe\n", 17);
    }
    void damagedSettingsFileIsKeptAsideAndReadsDefaults()
    {
        QFETCH(QByteArray, bytes);
        writeFile(m_path, bytes);
        // The store must warn with "damaged" when it finds the file unreadable.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged"));
        {
            PreferenceStore store(m_path);
            store.registerDefaults(defaults());
            QCOMPARE(store.boolValue("flag"), true);
            QCOMPARE(store.integerValue("count"), 10);
            // Goes to a fresh file, since the damaged one was moved aside; the reopened store
            // reads 4 back.
            store.setValue("count", 4);
        }
        // The damaged file is kept beside the settings file with ".corrupt" appended and its bytes
        // unchanged.
        QFile aside(m_path + ".corrupt");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytes);
        PreferenceStore reopened(m_path);
        QCOMPARE(reopened.integerValue("count"), 4);
    }

    void observation()
    {
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        QVariantList seen;
        auto *context = new QObject;
        // The final true makes observe call back at once with the current value, here the default
        // 10.
        store.observe("count", context, [&](const QVariant &v) { seen.append(v); }, true);
        QCOMPARE(seen, QVariantList{10});

        QSignalSpy changed(&store, &PreferenceStore::changed);
        store.setValue("count", 11);
        store.setValue("count", 11); // unchanged: no notice
        store.setValue("other", 1);  // another key
        store.removeValue("count");
        // 11, then 10 from the default after the removal; the repeated 11 and the other key add
        // nothing.
        QCOMPARE(seen, (QVariantList{10, 11, 10}));
        // changed fires for the three real changes: count set to 11, "other" set, and count
        // removed.
        QCOMPARE(changed.size(), 3);

        delete context;
        store.setValue("count", 12);
        // Deleting the context ended the observation, so 12 is not seen.
        QCOMPARE(seen.size(), 3);
    }

    void observersAreCalledOnTheChangingThread()
    {
        PreferenceStore store(m_path);
        QThread *observedOn = nullptr;
        QObject context;
        // Without the final argument there is no immediate call, so observedOn stays null until
        // the worker's change.
        store.observe("count", &context, [&](const QVariant &) { observedOn = QThread::currentThread(); });
        std::unique_ptr<QThread> worker(QThread::create([&] { store.setValue("count", 5); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        // The observer runs synchronously on the worker thread, not queued to the main thread.
        QCOMPARE(observedOn, worker.get());
    }

    void twoWayTie()
    {
        PreferenceStore store(m_path);
        store.registerDefaults(defaults());
        Counter counter;
        // bind pushes the current value into the property at once, replacing -1 with the default
        // 10.
        store.bind("count", &counter, "count");
        QCOMPARE(counter.count(), 10);

        store.setValue("count", 20);
        QCOMPARE(counter.count(), 20);

        const int writesBefore = counter.writes;
        // Writing the property directly must reach the store through the property's notify signal.
        counter.setCount(30);
        QCOMPARE(store.integerValue("count"), 30);
        QCOMPARE(counter.writes, writesBefore + 1); // no echo back into the property

        store.removeValue("count");
        // Removal pushes the default back into the property.
        QCOMPARE(counter.count(), 10);
    }

    void tieEndsWithTheObject()
    {
        PreferenceStore store(m_path);
        auto *counter = new Counter;
        store.bind("count", counter, "count");
        // Destroying the bound object must end the tie.
        delete counter;
        store.setValue("count", 1); // must not touch the destroyed object
        QCOMPARE(store.integerValue("count"), 1);
    }
};

QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "tst_PreferenceStore.moc"
