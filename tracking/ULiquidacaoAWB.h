#pragma once
// The liquidation of one air waybill, without widgets: loading it (carrier, waybill, an earlier
// liquidation, its notes marked for direct delivery, the volume check), the list of notes
// delivered straight from the airport and their delivery, and the liquidation itself after the
// collector-bag and volume checks. TFDataEntregaAWB shows one; the user is reached only through
// the hooks of `TelaLiquidacaoAWB`.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

enum IconeLiquidacao { LiquidacaoAviso = 48, LiquidacaoInformacao = 64 };

struct TelaLiquidacaoAWB {
    // A message; without a hook it is only kept in UltimaMensagem.
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The note's sender names recipients by partner codes and has none for this one: the partner
    // register is shown.
    std::function<void()> cadastroParceiro;
    // The note's payer demands delivery proofs: its proof page (group initials, note number).
    std::function<void(const QString& grupo, int numero)> comprovantes;
    // A web page to open (the MDF-e closing page of a liquidated waybill).
    std::function<void(const QString& url)> abrePagina;
};

// One note of the direct-delivery list.
struct NdEntregaDireta {
    int numero = 0;
    int grupo = 0;
    QDateTime dataEntrega;  // invalid: none typed
    QString recebedor;
};

class TLiquidacaoAWB : public QObject {
    Q_OBJECT
public:
    explicit TLiquidacaoAWB(korv::db::Connection* conexao, QObject* parent = nullptr);

    korv::db::Dataset* Qry_Divergencia;  // the volume check of the loaded waybill
    std::vector<NdEntregaDireta> Nds;      // the direct-delivery list
    TelaLiquidacaoAWB Tela;
    QString UltimaMensagem;

    enum class Carga { Incompleta, TransportadoraInexistente, AwbInexistente, Carregado };
    // An earlier liquidation found by the load: its collection date and user.
    struct Liquidado {
        QDateTime retirada;
        QString usuario;
    };
    // Loads the waybill (nothing when either key is empty); the earlier liquidation, when there
    // was one, in `anterior`.
    Carga Carrega(const QString& awb, const QString& transportadora, Liquidado* anterior = nullptr);
    bool Carregado() const { return Qry_Divergencia->isActive(); }
    void Descarrega();
    const QString& Awb() const { return m_awb; }
    const QString& Transportadora() const { return m_transportadora; }

    // Whether the note (group initials, number) travels on the loaded waybill; the message when not.
    bool NdPertence(const QString& siglaGrupo, const QString& numero);
    // Adds the note to the direct-delivery list after the delivery checks of the note; false when
    // refused or when the clerk keeps an earlier delivery. `dataEntrega` and `recebedor` may be
    // changed to the delivery already recorded.
    bool AdicionaNd(const QString& siglaGrupo, int numero, QDateTime& dataEntrega, QString& recebedor);
    void RemoveNd(std::size_t indice);
    // "Atualizar ND": after the question, records every listed note in one call, stopping at the
    // first refusal (the notes before it stay recorded). False when nothing ran or one was refused.
    bool AtualizaNds();

    // "Atualizar AWB": the checks, then the liquidation. True when the procedure ran (accepted or
    // refused: `Resposta` says which); false when a check stopped it.
    bool Liquida(const QDateTime& retirada, const QString& recebedor);
    QString Resposta;

    // The volume check's first row divides the clerk: an empty text lets the liquidation go on.
    // `naoPermite` is TP_NAOPERMITE; `confirma` asks the question of the "0" case.
    static QString BloqueioDivergencia(int divergencia, int entregaDireta, const QString& naoPermite,
                                       const std::function<bool()>& confirma, bool* desistiu);

private:
    void mensagem(const QString& texto, int icone);
    bool pergunta(const QString& texto);
    void abreDivergencia();

    korv::db::Connection* m_conexao;
    QString m_awb;
    QString m_transportadora;
};
