#pragma once

// Who pays the freight of a dispatch note (CIF_FOB: "C" the sender, "F" the recipient, "T" a
// third party) and what the choice sets off: which party must be a registered client and has its
// name locked, whether the third party may be entered, the calculation invalidated, the pre-issue
// rule applied again, the paying party's exit run again so that its tariff and settings are
// taken, and the delivery place refilled from its client. Widget-free; the screen and the new-ND
// payer dialog show what it leaves in the note and in Visao.

#include <QObject>
#include <QString>
#include <functional>

class TNotaDespacho;

// What the payer choice tells the screen to show.
struct VisaoPagadorND {
    bool nomeRemetenteTravado = false;
    bool nomeDestinatarioTravado = false;
    // The tax-id label of the paying party turns maroon (navy otherwise).
    bool remetentePaga = false;
    bool destinatarioPaga = false;
    // The third party's label, tax id, lookup and register buttons.
    bool terceiroHabilitado = false;
};

class TPagadorND : public QObject {
    Q_OBJECT
public:
    explicit TPagadorND(TNotaDespacho& documento);

    static QString LetraDoIndice(int indice);  // 0 "C", 1 "F", 2 "T", else ""
    static int IndiceDaLetra(const QString& letra);
    // The payer the note held before its last change (a radio writes its choice at once).
    QString PagadorAnterior() const;

    // The payer chosen on the screen's radio (its item index; -1 none): the payer handling. Only
    // while the note is entered or changed. Data typed that the choice would empty (a paying
    // party typed without tax id, the third party, an unnamed delivery place) is emptied only
    // after the user agrees; otherwise the payer stays as it was and nothing changes. Returns
    // whether the choice was applied.
    bool AplicaPagador(int indice);
    // The payer handling for the payer the note holds (run by new, change and the party exits).
    bool AplicaPagadorAtual();
    // The payer changed: its tariff is resolved again, its debts checked again, and the warning
    // on the standard tariff may be shown again.
    void PagadorAlterado();
    // The paying party's exit runs again (a note being inserted whose payer's tax id is known).
    void ReexecutaPartePagadora();

    VisaoPagadorND Visao;
    // The delivery place's client (set by the delivery place controls).
    QString CnpjLocalEntregaND;

signals:
    // The payer handling ran: Visao and the note's fields are what to show.
    void pagadorAplicado();
    // The delivery place's city and state texts after a refill from its client.
    void localEntregaPreenchido(const QString& cidade, const QString& uf);
    // The delivery place was emptied (its client label too).
    void localEntregaLimpo();

private:
    bool confirmaPerdas(const QString& novo);
    void aplicaLadoRemetente(bool paga);
    void aplicaLadoDestinatario(bool paga);
    void limpaLocalEntrega();
    void preencheLocalEntrega();
    bool cadastrada(const QString& letra) const;

    TNotaDespacho& m_documento;
};

// The payer rules of a note (created with it).
TPagadorND& PagadorND(TNotaDespacho& documento);
