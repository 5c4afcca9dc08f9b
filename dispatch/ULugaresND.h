#pragma once

// The places of a dispatch note as its user enters them: state and city of the sender and of the
// recipient (or of a separate pick-up and delivery place), checked against the register for the
// paying client; the airport codes that may serve each end; capital or interior; whether the
// route gets redispatch and the SUFRAMA charge. The two city exits are the place refresh of the
// whole note: the party, place, state, lookup and postal-code handlers, the payer choice and the
// calculation run all come back to them. Widget-free: the screen shows what they leave in the
// note's fields and in this object.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Value.h"

class TNotaDespacho;

enum class LadoND { Origem, Destino };
// The city a city exit resolves: the party's (REM_CIDADE, DEST_CIDADE) or the separate pick-up or
// delivery place's (LOCAL_COLETA_COD_CIDADE, LOCAL_ENTREGA_COD_CIDADE).
enum class AlvoCidadeND { Parte, Local };

// The register's answer for a city typed by name and state.
struct CidadeRegistradaND {
    bool existe = false;
    QString descricao;
    QString uf;
    int codigo = 0;
    QString localizacao;
};

// Answers of the place look-ups fetched in advance for one place refresh, each by the arguments
// of its look-up: a look-up asked with other arguments than foreseen goes to the database.
struct RespostasLugaresND {
    QHash<QString, CidadeRegistradaND> cidades;
    QHash<QString, QString> redespachos;
    QHash<QString, QStringList> siglas;
    QHash<QString, korv::db::Variant> localizacoes;
    QHash<QString, bool> suframa;
};

class TLugaresND : public QObject {
    Q_OBJECT
public:
    explicit TLugaresND(TNotaDespacho& documento);

    // The city and state texts of the separate pick-up and delivery places (their edits belong to
    // the place controls of the note; empty when the party's address is used).
    QString CidadeColeta, UFColeta, CidadeEntrega, UFEntrega;
    // The airport codes allowed for each end, as the last resolution of that end left them.
    QStringList SiglasOrigem, SiglasDestino;
    QStringList& Siglas(LadoND lado) { return lado == LadoND::Origem ? SiglasOrigem : SiglasDestino; }

    // The place refresh of the whole note: the sender-city exit and, unless it ran it, the
    // recipient-city exit. Where both ends are the parties' own cities, the look-ups of the
    // refresh are answered by one call to the database, which also leaves the city codes of the
    // two ends in the note's calculation context.
    void AtualizaLugares();

    // City exits. They act only while the note is being entered or changed. The origin exit ends
    // the calling action (korv::db::Abort) after its warning when the city is not registered for
    // its state; the destination exit empties the city and goes on.
    void SaidaCidadeOrigem(AlvoCidadeND alvo = AlvoCidadeND::Parte);
    void SaidaCidadeDestino(AlvoCidadeND alvo = AlvoCidadeND::Parte);
    // The airport code of one end (`lado`) of the route between the two cities: its list, the
    // note's field, then the end's locality.
    void DefineSiglaAereaND(const QString& cidadeOrigem, const QString& ufOrigem, const QString& cidadeDestino,
                            const QString& ufDestino, LadoND lado);
    // An airport code typed into the combo of an end (checked from its third letter): true when it
    // stands; otherwise the message was shown, the field is empty and the focus goes back.
    bool ConfereSiglaAerea(LadoND lado, const QString& texto);
    // The state of a party was typed (or chosen): the city follows it.
    void EstadoAlterado(LadoND lado);
    // The answers of the state and city lookups. A cancelled city lookup keeps the city typed.
    void EstadoEscolhido(LadoND lado, const QString& uf);
    void CidadeEscolhida(LadoND lado, const QString& cidade, const QString& uf);
    // The postal-code lookup of a party: its street, district, city and state, then the city
    // exit. An unknown postal code changes nothing (the message says so).
    void ConsultaCEP(LadoND lado, const QString& cep);
    // The destination locality clicked on "INTERIOR": the next calculation may ask about
    // redispatch by post again.
    void LocalizacaoDestinoEscolhida(const QString& letra);

    // The register's answer for a city of a state, for the paying client.
    CidadeRegistradaND ConsultaCidade(const QString& cidade, const QString& uf, const QString& pagador) const;
    // Whether the SUFRAMA charge applies to a destination city (the note's payer and states).
    bool SuframaAplica(const QString& cidadeDestino) const;
    // Whether a payer's CNPJ root is one whose SUFRAMA charge follows the states.
    bool RaizSuframaPorEstado(const QString& cnpj) const;

signals:
    // The focus goes back to the city edit of that end and target, or to its airport-code combo.
    void focoCidade(LadoND lado, AlvoCidadeND alvo);
    void focoSiglaAerea(LadoND lado);
    // The airport-code list of an end was rebuilt.
    void siglasMudaram(LadoND lado);
    // A party's city may be typed (a state stands) or not.
    void cidadeHabilitada(LadoND lado, bool habilitada);

private:
    void resolveCidade(LadoND lado, AlvoCidadeND alvo);
    void antecipaRespostas();
    QString redespachoDaRota() const;
    void defineLocalizacao(bool destino);
    TNotaDespacho& m_documento;
    // Set only while AtualizaLugares runs.
    std::optional<RespostasLugaresND> m_respostas;
};

// The places of a note (created with it).
TLugaresND& LugaresND(TNotaDespacho& documento);
// Installs the places and the payer rules on a new note, with the sender-city and recipient-city
// exits that other steps run again (TNotaDespacho::SaidasCidadesND).
void InstalaLugaresND(TNotaDespacho& documento);
