// The help videos the program ships (resources/videos, made by
// tools/videos_aide.sh): each one a real AVI film that GStreamer decodes to
// the length its header states, 20 to 90 s, whose picture changes; copied
// beside the built program; reached by every button of "Aide en Vidéo" and
// listed by the main window's and the editor's video lists. Then what the
// rider is told when the desktop cannot open a video.
#include "bureaudouble.h"
#include "korbalessai.h"

#include "common/globales.h"
#include "editor/creercycle.h"
#include "common/dossiers.h"
#include "runner/aidekr.h"
#include "runner/korbal.h"
#include "runner/videosaide.h"
#include "widgets/listederoulante.h"
#include "widgets/mybutton.h"

#include <gst/gst.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QtEndian>

using namespace korbalin;

namespace {

// The seven films, by the names the window's buttons give.
const QStringList kVideos = {
    QStringLiteral("Création d'une Séance.avi"),  QStringLiteral("Enregistrer Une Séance.avi"),
    QStringLiteral("Supprimer Une Ligne.avi"),    QStringLiteral("Compte à Rebours.avi"),
    QStringLiteral("Infos & Vidéos.avi"),         QStringLiteral("Ambiance Musicale.avi"),
    QStringLiteral("Enregistrer Une Annonce Vocale.avi"),
};

// The data folder's "Vid", where the program looks first.
QString dossierVideosDonnees()
{
    return dossiersVideos(g().RepApp).first();
}

QString dossierSource()
{
    return qEnvironmentVariable("KORBALIN_SOURCE_DIR") + QStringLiteral("/resources/videos");
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main header of an AVI file ("RIFF" ... "AVI ", then "avih"): the
// time of one frame and the number of frames, i.e. the length it states.
struct EnteteAvi
{
    bool valide = false;
    quint32 microsecondesParImage = 0;
    quint32 images = 0;
    double secondes() const { return double(images) * microsecondesParImage / 1e6; }
};

EnteteAvi lireEntete(const QByteArray &octets)
{
    EnteteAvi e;
    if (octets.size() < 64 || !octets.startsWith("RIFF") || octets.mid(8, 4) != "AVI ")
        return e;
    const qsizetype i = octets.indexOf("avih");
    if (i < 0 || i + 28 > octets.size())
        return e;
    e.microsecondesParImage = qFromLittleEndian<quint32>(octets.constData() + i + 8);
    e.images = qFromLittleEndian<quint32>(octets.constData() + i + 24);
    e.valide = e.microsecondesParImage > 0 && e.images > 0;
    return e;
}

// What GStreamer decodes of a file's picture, made small and grey: every
// frame's time and the end of the last, the first frame of each second and
// the last frame.
struct Decodage
{
    QString erreur;
    QList<qint64> debuts; // ns
    qint64 fin = -1;      // ns, end of the last frame
    QList<QByteArray> parSeconde;
    QByteArray derniere;
};

void recevoirImage(GstElement *, GstBuffer *tampon, GstPad *, gpointer donnees)
{
    auto *d = static_cast<Decodage *>(donnees);
    GstMapInfo m;
    if (!gst_buffer_map(tampon, &m, GST_MAP_READ))
        return;
    d->derniere = QByteArray(reinterpret_cast<const char *>(m.data), qsizetype(m.size));
    gst_buffer_unmap(tampon, &m);
    const qint64 debut = qint64(GST_BUFFER_PTS(tampon));
    if (debut >= qint64(d->parSeconde.size()) * GST_SECOND)
        d->parSeconde.append(d->derniere);
    d->debuts.append(debut);
    if (GST_BUFFER_DURATION_IS_VALID(tampon))
        d->fin = qMax(d->fin, debut + qint64(GST_BUFFER_DURATION(tampon)));
}

// Whether two grey pictures differ by more than the encoder's noise: more
// than one pixel in five hundred changed by more than an eighth of the
// scale (a window, a list or a caption appearing; not the compression's
// refinements of a still picture).
bool differentes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return true;
    qsizetype changes = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        changes += qAbs(int(uchar(a[i])) - int(uchar(b[i]))) > 32;
    return changes * 500 > a.size();
}

Decodage decoder(const QString &chemin)
{
    Decodage d;
    // The picture only: playbin's sound is switched off (flags: video).
    GError *e = nullptr;
    GstElement *sortie = gst_parse_bin_from_description(
        "videoconvert ! videoscale ! video/x-raw,format=GRAY8,width=342,height=192 "
        "! fakesink name=images signal-handoffs=true sync=false",
        TRUE, &e);
    if (!sortie) {
        d.erreur = QString::fromUtf8(e ? e->message : "no bin");
        g_clear_error(&e);
        return d;
    }
    GstElement *lecteur = gst_element_factory_make("playbin", nullptr);
    if (!lecteur) {
        gst_object_unref(sortie);
        d.erreur = QStringLiteral("no playbin");
        return d;
    }
    GstElement *images = gst_bin_get_by_name(GST_BIN(sortie), "images");
    g_signal_connect(images, "handoff", G_CALLBACK(recevoirImage), &d);
    const QByteArray uri = QUrl::fromLocalFile(chemin).toEncoded();
    g_object_set(lecteur, "uri", uri.constData(), "video-sink", sortie, "flags", 1, nullptr);
    gst_element_set_state(lecteur, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(lecteur);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, 300 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (!msg) {
        d.erreur = QStringLiteral("no end of stream within 300 s");
    } else {
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
            GError *err = nullptr;
            gst_message_parse_error(msg, &err, nullptr);
            d.erreur = QString::fromUtf8(err ? err->message : "error");
            g_clear_error(&err);
        }
        gst_message_unref(msg);
    }
    gst_element_set_state(lecteur, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(images);
    gst_object_unref(lecteur);
    return d;
}

} // namespace

class TestVideosAide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void init()
    {
        test::repartirDeZero(test::dossierTemporaire());
        g().RepApp = qEnvironmentVariable("KORBALIN_HOME");
    }
    void cleanup() { FormRegistry::instance().unloadAll(); }

    // The film as shipped, and its copy beside the built program.
    void film_data()
    {
        QTest::addColumn<QString>("nom");
        for (const QString &v : kVideos)
            QTest::newRow(qPrintable(v)) << v;
    }
    void film()
    {
        QFETCH(QString, nom);
        const QString chemin = dossierSource() + QLatin1Char('/') + nom;
        QVERIFY2(QFileInfo(chemin).isFile(), qPrintable(chemin + " is missing: make it with tools/videos_aide.sh"));
        const QByteArray octets = lire(chemin);
        // At most a few megabytes.
        QVERIFY2(octets.size() <= 5 * 1024 * 1024, qPrintable(QString::number(octets.size())));

        const EnteteAvi entete = lireEntete(octets);
        QVERIFY2(entete.valide, "not an AVI file with a main header");
        QVERIFY2(entete.secondes() >= 20 && entete.secondes() <= 90, qPrintable(QString::number(entete.secondes())));

        const Decodage d = decoder(chemin);
        QVERIFY2(d.erreur.isEmpty(), qPrintable(d.erreur));
        // Decoded to the length stated, give or take two frames.
        const qint64 image = qint64(entete.microsecondesParImage) * 1000;
        const qint64 annonce = qint64(entete.images) * image;
        QVERIFY2(qAbs(d.fin - annonce) <= 2 * image,
                 qPrintable(QStringLiteral("decoded to %1 ns, states %2 ns").arg(d.fin).arg(annonce)));
        QVERIFY(qAbs(d.debuts.size() - qint64(entete.images)) <= 2);

        // Not a still: the picture, taken once a second, changes on average
        // at least once every eight seconds, and the end differs from the
        // start.
        int changements = 0;
        for (qsizetype i = 1; i < d.parSeconde.size(); ++i)
            changements += differentes(d.parSeconde[i], d.parSeconde[i - 1]);
        qInfo("%d changes in %d s", changements, int(d.parSeconde.size()));
        QVERIFY2(changements * 8 >= d.parSeconde.size(),
                 qPrintable(QStringLiteral("%1 changes in %2 s").arg(changements).arg(d.parSeconde.size())));
        QVERIFY(differentes(d.parSeconde.first(), d.derniere));

        // The build puts the same file beside the program, where
        // tools/korbalin.sh run starts it.
        const QString copie = qEnvironmentVariable("KORBALIN_BUILD_DIR") + QStringLiteral("/runner/Vid/") + nom;
        QVERIFY2(lire(copie) == octets, qPrintable(copie + " differs from the shipped film"));
    }

    // Each button of "Aide en Vidéo" reaches the opener with its shipped film.
    void boutons_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("nom");
        QTest::newRow("MyButton1") << 1 << kVideos[0];
        QTest::newRow("MyButton2") << 2 << kVideos[0];
        QTest::newRow("MyButton3") << 3 << kVideos[1];
        QTest::newRow("MyButton4") << 4 << kVideos[2];
        QTest::newRow("MyButton5") << 5 << kVideos[3];
        QTest::newRow("MyButton6") << 6 << kVideos[4];
        QTest::newRow("MyButton7") << 7 << kVideos[5];
        QTest::newRow("MyButton8") << 8 << kVideos[6];
    }
    void boutons()
    {
        QFETCH(int, n);
        QFETCH(QString, nom);
        QVERIFY2(installerFilms(), "the shipped films could not be copied");
        test::OuvreurEnregistre ouvreur;
        test::MessageBoxRecorder boites;
        AideKR &a = form<AideKR>();
        a.show();
        QTest::mouseClick(a.boutonsVideo().at(n - 1), Qt::LeftButton);
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(dossierVideosDonnees() + QLatin1Char('/') + nom)});
        QCOMPARE(lire(ouvreur.ouverts.first().toLocalFile()), lire(dossierSource() + QLatin1Char('/') + nom));
        QVERIFY(boites.shown.isEmpty());
    }

    // At start-up the editor lists the seven films in its own list and in
    // the main window's.
    void listes()
    {
        QVERIFY2(installerFilms(), "the shipped films could not be copied");
        auto &k = form<Korbal>();
        auto &c = form<CreerCycle>();
        for (const QComboBox *liste : {static_cast<const QComboBox *>(k.Combo6), static_cast<const QComboBox *>(c.Combo6)}) {
            QStringList noms;
            for (int i = 0; i < liste->count(); ++i)
                noms << liste->itemText(i);
            QCOMPARE(QSet<QString>(noms.cbegin(), noms.cend()), QSet<QString>(kVideos.cbegin(), kVideos.cend()));
            QCOMPARE(noms.size(), kVideos.size());
        }
    }

    // What the rider is told when the desktop cannot open a video: a box
    // that names it, whether the desktop refused at once or its opener said
    // so later; nothing when it opened.
    void bureauSansProgramme_data()
    {
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<int>("resultat"); // -1 none, 0 failed, 1 opened
        QTest::addColumn<bool>("boite");
        QTest::newRow("refused at once") << false << -1 << true;
        QTest::newRow("no program, said later") << true << 0 << true;
        QTest::newRow("opened") << true << 1 << false;
        QTest::newRow("not told yet") << true << -1 << false;
    }
    void bureauSansProgramme()
    {
        QFETCH(bool, accepte);
        QFETCH(int, resultat);
        QFETCH(bool, boite);
        test::OuvreurEnregistre ouvreur;
        ouvreur.accepte = accepte;
        test::MessageBoxRecorder boites;
        const QString chemin = dossierVideosDonnees() + QStringLiteral("/Compte à Rebours.avi");
        ouvrirVideoAide(chemin);
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(chemin)});
        if (resultat >= 0)
            ouvreur.resultats.first()(resultat == 1);
        QCOMPARE(boites.shown.size(), boite ? 1 : 0);
        if (boite) {
            QCOMPARE(boites.shown[0].title, QStringLiteral("Impossible d'Afficher l'Aide..."));
            QVERIFY(boites.shown[0].text.contains(QStringLiteral("(Compte à Rebours.avi)")));
            QVERIFY(boites.shown[0].text.startsWith(QStringLiteral("Votre Bureau n'a pas pu Ouvrir la Vidéo")));
            QCOMPARE(boites.shown[0].style, vbSystemModal + vbExclamation + vbOKOnly);
        }
    }

    // Every place that opens a video tells the rider when the desktop could
    // not: the window's buttons and both video lists.
    void entreesSansProgramme_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::newRow("Aide en Vidéo") << "AideKR";
        QTest::newRow("main window's list") << "Korbal";
        QTest::newRow("editor's list") << "CreerCycle";
    }
    void entreesSansProgramme()
    {
        QFETCH(QString, entree);
        QVERIFY2(installerFilms(), "the shipped films could not be copied");
        test::OuvreurEnregistre ouvreur;
        test::MessageBoxRecorder boites;
        const QString nom = kVideos[3];
        if (entree == QLatin1String("AideKR")) {
            form<AideKR>().MyButton5_Click();
        } else {
            auto &k = form<Korbal>();
            auto &c = form<CreerCycle>();
            QComboBox *liste = entree == QLatin1String("Korbal") ? static_cast<QComboBox *>(k.Combo6)
                                                                 : static_cast<QComboBox *>(c.Combo6);
            const int i = liste->findText(nom);
            QVERIFY(i >= 0);
            liste->setCurrentIndex(i);
            Q_EMIT liste->activated(i);
        }
        QCOMPARE(ouvreur.ouverts, QList<QUrl>{QUrl::fromLocalFile(dossierVideosDonnees() + QLatin1Char('/') + nom)});
        QVERIFY(boites.shown.isEmpty());
        ouvreur.resultats.first()(false);
        QCOMPARE(boites.shown.size(), 1);
        QVERIFY(boites.shown[0].text.contains(QLatin1Char('(') + nom + QLatin1Char(')')));
    }

private:
    // The shipped films copied into the program folder's "Vid".
    static bool installerFilms()
    {
        if (!QDir().mkpath(dossierVideosDonnees()))
            return false;
        for (const QString &v : kVideos)
            if (!QFile::copy(dossierSource() + QLatin1Char('/') + v, dossierVideosDonnees() + QLatin1Char('/') + v))
                return false;
        return true;
    }
};

QTEST_MAIN(TestVideosAide)
#include "test_videosaide.moc"
