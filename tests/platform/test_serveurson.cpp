// The private sound server of the test command: a tone played into a null
// sink comes back, non-silent, on the sink's monitor (a sink of this test's
// own: the programs other tests start open their output on the main one).
#include "puitprive.h"
#include "testsupport.h"

#include <QTest>

#include <pulse/error.h>
#include <pulse/simple.h>

using namespace korbalin;

class TestServeurSon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toneRoundTrip()
    {
        KORBALIN_EXIGER_SERVEUR_SON();
        test::PuitPrive puit(QStringLiteral("korbalin_serveur"));
        QVERIFY2(puit.ok(), qPrintable(puit.erreur()));
        puit.rendreParDefaut();
        test::EnregistreurMoniteur rec;
        QString err;
        QVERIFY2(rec.start(&err), qPrintable(err));
        QTest::qWait(200);

        pa_sample_spec ss{PA_SAMPLE_S16LE, 22050, 1};
        const QByteArray server = test::adresseServeurSon().toUtf8();
        int e = 0;
        pa_simple *s = pa_simple_new(server.constData(), "korbalin-tests", PA_STREAM_PLAYBACK,
                                     test::puitSon().toUtf8().constData(), "tone", &ss, nullptr, nullptr, &e);
        QVERIFY2(s, pa_strerror(e));
        const QByteArray tone = test::tonS16(22050, 880, 400);
        QCOMPARE(pa_simple_write(s, tone.constData(), size_t(tone.size()), &e), 0);
        QCOMPARE(pa_simple_drain(s, &e), 0);
        pa_simple_free(s);
        QTest::qWait(300);
        const QByteArray got = rec.stop();

        QVERIFY(got.size() > test::EnregistreurMoniteur::kTaux / 2);
        QVERIFY2(test::crete(got) > 40, qPrintable(QString::number(test::crete(got))));
        // The tone's 400 ms come back. A server held back by a loaded
        // machine may leave a short silence inside the tone and play the
        // rest after it: its spans of sound are counted together.
        const auto spans = test::segmentsSonores(got, test::EnregistreurMoniteur::kTaux);
        QVERIFY(!spans.isEmpty());
        int duree = 0;
        QString detail;
        for (const auto &span : spans) {
            duree += span.finMs - span.debutMs;
            detail += QStringLiteral(" %1-%2").arg(span.debutMs).arg(span.finMs);
        }
        QVERIFY2(duree > 330 && duree < 470, qPrintable(QString::number(duree) + QStringLiteral(" ms:") + detail));
    }
};

QTEST_GUILESS_MAIN(TestServeurSon)
#include "test_serveurson.moc"
