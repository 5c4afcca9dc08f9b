#pragma once

// The separate pick-up place (LOCAL_COLETA_*) and delivery place (LOCAL_ENTREGA_*) of a dispatch
// note as its user edits them: a place taken from the client register by its tax id, a client or
// a city chosen in a lookup, the address of a postal code, a place cleared. The city and state of
// a place are plain texts kept by TLugaresND (the record holds only the city code); each change
// ends in the place refresh of TLugaresND, for which a place with a city stands in for the
// sender's or the recipient's city. Widget-free: the screen shows what it leaves in the note's
// fields and in TLugaresND.

#include <QObject>
#include <QString>

class TNotaDespacho;

enum class LocalND { Coleta, Entrega };

class TLocaisColetaEntregaND : public QObject {
    Q_OBJECT
public:
    explicit TLocaisColetaEntregaND(TNotaDespacho& documento);

    // The tax id of a place was left: the client's data copied (a pick-up place only when it has
    // no street yet or another client's; a delivery place always), the city checked, then the
    // place refresh. Only while the note is entered or changed; an unknown client copies nothing.
    // A city not registered for its state stops the calling action after its warning.
    void SaidaCnpj(LocalND local);
    // The client lookup of a place answered: the chosen client's tax id, name and street (an
    // empty tax id: cancelled, the place's name emptied). The pick-up place then runs its tax-id
    // exit; the delivery place waits for its tax id to be left.
    void ClienteEscolhido(LocalND local, const QString& cnpj, const QString& nome, const QString& endereco);
    // The city lookup of a place answered (code 0: cancelled, city and state emptied), then the
    // place's city exit.
    void CidadeEscolhida(LocalND local, int codigo, const QString& cidade, const QString& uf);
    // The city or state text of a place typed.
    void CidadeDigitada(LocalND local, const QString& cidade, const QString& uf);
    // The city exit of a place (its city edit left).
    void SaidaCidade(LocalND local);
    // The address of the place's postal code; nothing without a postal code.
    void ConsultaCEP(LocalND local);
    // Every field of the place emptied, with its city and state.
    void Limpa(LocalND local);
    // The delivery place forgotten before a note is started or opened: its city, state and
    // client; its fields too while the note is entered or changed.
    void LimpaLocalEntregaND();
    // The user typed into the delivery place's name: the next tax-id exit copies again.
    void NomeEntregaDigitado();
    // A note was opened: the pick-up place's data belong to the client it names.
    void NotaAberta();

    // The tax id whose register data the pick-up place holds (typed again, it keeps what was
    // typed over them).
    QString CnpjLocalColetaND;

signals:
    // The city and state texts of the places changed: their edits show them again.
    void cidadesMudaram();
    // The focus goes back to the city edit of the place.
    void focoCidade(LocalND local);

private:
    void copiaCliente(LocalND local, const QString& cnpj, bool sempre);
    void confereCidade(LocalND local, const QString& pagador);
    void atualizaRota(LocalND local);
    TNotaDespacho& m_documento;
};

// The places of a note (created with it).
TLocaisColetaEntregaND& LocaisColetaEntregaND(TNotaDespacho& documento);
