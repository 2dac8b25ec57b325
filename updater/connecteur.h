#pragma once
#include <QHostAddress>
#include <QHostInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QSslSocket;

namespace korbalin {

// The order in which the addresses of a name are tried: the two families
// taking turns, the family of the first address first, each family in the
// order the system gave it (RFC 8305, with one address of the first family
// before the other's). An address given twice is tried once.
QList<QHostAddress> ordreDesEssais(const QList<QHostAddress> &adresses);

// Makes one TCP connection to a host given by its name or its address,
// trying every address the name has, as RFC 8305 ("Happy Eyeballs") does:
// in the order of ordreDesEssais, the next address is tried as soon as the
// one before has failed, or when it has not answered within
// kDelaiEssaiSuivant ms (that one still waited for); the first connection
// made is kept and the others are dropped. Each address has its own bound:
// an attempt not connected within the given time fails alone. A name with an
// address whose path drops every packet (a broken IPv6 network) is thus
// reached through its other addresses within a fraction of a second.
//
// The connection fails (echec) when the name has no address, or none found
// within that time, or when every address has failed: then with the most
// telling of their reasons, a refusal (the machine is there, nothing listens
// on the port: the server is down) over a silence (no answer within the
// time: a network that drops), a silence over the system's other reasons.
// Its signals come after connecter() has returned, on this object's thread.
class Connecteur : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelaiEssaiSuivant = 250;

    explicit Connecteur(QObject *parent = nullptr);
    ~Connecteur() override;

    // Starts connecting to `hote` (a name, or an address, IPv6 without
    // brackets) on `port`, each address within `delai` ms. `fabrique` makes
    // the sockets tried, set up but not connected. A connection under way is
    // dropped first.
    void connecter(const QString &hote, quint16 port, int delai, std::function<QSslSocket *()> fabrique);
    // Drops every attempt under way; no signal follows.
    void abandonner();
    bool enCours() const { return m_actif; }
    // The addresses tried by the last connection, in the order they were.
    QList<QHostAddress> adressesEssayees() const { return m_essayees; }

Q_SIGNALS:
    // The connection is made: `socket` is the receiver's (no parent).
    void connecte(QSslSocket *socket);
    // No connection: the system's reason ("Connection refused", "Host not
    // found"...), or that time ran out ("no connection within N ms").
    void echec(const QString &detail);

private Q_SLOTS:
    // A slot named, rather than a function given: Qt 6.4 keeps the object
    // made for a function given for a lookup that is abandoned.
    void adressesTrouvees(const QHostInfo &info);

private:
    struct Essai
    {
        int id;
        QSslSocket *socket;
    };
    // How much a failed attempt tells of why nothing could be reached, from
    // the least to the most.
    enum class Cause { Autre, Silence, Refus };

    void essayerSuivante();
    void essaiEchoue(int id, const QString &raison, Cause cause);
    void gagnant(int id);
    void lacher(QSslSocket *s);
    void echouer(const QString &detail);

    bool m_actif = false;
    quint16 m_port = 0;
    int m_delai = 0;
    std::function<QSslSocket *()> m_fabrique;
    int m_recherche = -1; // the name's lookup under way
    QTimer m_borneRecherche;
    QTimer m_suivante;
    QList<QHostAddress> m_adresses; // not tried yet
    QList<QHostAddress> m_essayees;
    QList<Essai> m_essais; // under way
    int m_prochainId = 0;
    // The reason of the most telling failure so far, the latest of its kind.
    QString m_raison;
    Cause m_cause = Cause::Autre;
};

} // namespace korbalin
