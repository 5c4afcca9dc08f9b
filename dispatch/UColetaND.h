#pragma once

// The pick-up order a dispatch note was issued for: linking it (its checks, the differences
// found, its parties, places and goods copied in, its quotation offered), the realisation of the
// pick-up, the sender's open orders, the quotation import with the cubage rows, and the origin
// note of a return, redelivery or complement. Rules without widgets: the screen installs the
// hooks of `TelaColetaND`; a hook left empty does nothing (a hidden ND has nothing to show).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TNotaDespacho;
namespace korv::db {
class Dataset;
}

struct TelaColetaND {
    // The focus goes back to the pick-up number (its text selected).
    std::function<void()> focaColeta;
    // The focus goes on to the issue date.
    std::function<void()> focaEmissao;
    // The city and state texts of the pick-up and the delivery place.
    std::function<void(const QString& cidadeColeta, const QString& ufColeta, const QString& cidadeEntrega,
                       const QString& ufEntrega)>
        mostraCidades;
    // The imported quotation's number for the service label ("Cotação: " ...).
    std::function<void(int cotacao)> mostraCotacao;
};

class TColetaND : public QObject {
    Q_OBJECT
public:
    explicit TColetaND(TNotaDespacho& nota);

    TelaColetaND Tela;
    // The quotation imported through the linked pick-up (0: none).
    int CotacaoImportadaND = 0;

    // Leaving the pick-up number: the group's sigla and the number typed. Answers whether the
    // pick-up was linked (false also when nothing changed since the last check).
    bool VinculaColeta(const QString& siglaGrupo, const QString& numero);
    // The pick-up number was typed in: the parties are no longer kept from a copy, and the old
    // pick-up's remark leaves a note being entered or changed.
    void NumeroColetaAlterado();
    // Offers and applies the linked pick-up's quotation; `visualizando` imports without a
    // question and changes nothing of the ND.
    void ImportaCotacaoColetaND(const QString& siglaGrupo, const QString& numero, bool visualizando);
    // The delivery programming and flight of a pick-up as the note tells it (empty: none).
    QString AvisoEntregaProgramada(int grupo, int numero);
    // Row copies from another dataset: NF rows appended, cubage rows replacing the note's.
    void CopiaNFsND(korv::db::Dataset& origem);
    void CopiaCubagemND(korv::db::Dataset& origem);
    // The realisation typed for the pick-up ("dd/mm/yyyy hh:mm"; empty: none). Checked now by the
    // database and kept for the save, which records it; false (the text emptied) when refused.
    bool AtualizaRealizacaoColeta(const QString& texto);
    // The sender's open orders to be collected up to the ND's issue (null without sender or date).
    std::unique_ptr<korv::db::Dataset> PesquisaColetasRemetente();
    // The refusals of the link, asked again by the save: the text that refuses it (empty: none).
    QString RecusaColetaNaGravacao();
    // The origin note of a return ("D"), redelivery ("R") or complement ("C"): the question when
    // another ND follows the same origin, the copy of its parties and places, and for "D" and "R"
    // its NF and cubage rows. False only when the origin note does not exist (the caller says
    // "ND não Localizada!"); an origin unchanged since its copy reloads nothing.
    bool CopiaNDOrigem();

private:
    bool confereUnicoEVerificacao(int grupo, const QString& sigla, int numero);
    QString m_ultimaOrigem;
    TNotaDespacho& m_nota;
};

TColetaND& ColetaND(TNotaDespacho& nota);
