#pragma once

// What the save and the lifecycle actions of a dispatch note (new, change, reversal, cancel,
// release of a payer in default) keep between the actions, and the hooks through which they
// reach the user and the rules of the other parts of the note. Every hook may be empty: a
// hidden or batch ND then takes the answer written beside the hook and never waits on a dialog.

#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Currency.h"

class TNotaDespacho;
namespace korv::db {
class Connection;
}

// The answer of the authorisation dialog: the authorising company group and user and the
// justification typed.
struct AutorizacaoND {
    QString grupo;
    QString usuario;
    QString justificativa;
};

// Reason types of the reason-for-change dialog asked by the note's save and its reversal.
inline constexpr int TipoMotivoValorAlterado = 1;
inline constexpr int TipoMotivoEstorno = 3;

// The answer of the reason-for-change dialog: the reason chosen, its text and the remark typed,
// and, for a complement, the origin ND (group 0 when none was given).
struct MotivoND {
    int idMotivo = 0;
    QString texto;
    QString observacao;
    int grupoOrigem = 0;
    int numeroOrigem = 0;
    bool semOrigem = false;  // "NÃO INFORMA ND ORIGINAL"
};

struct GravacaoND {
    // --- Held state -------------------------------------------------------------------------------
    // The total freight when the change began (0 for a new ND): a changed total asks a reason.
    korv::db::Currency TotalMantido;
    int IdPrefixoND = 0;
    // The action letter the header's record procedure receives for a new note: "I", or "F" for
    // a note issued by the simplified issue.
    QString TipoRegistroNovaND = QStringLiteral("I");
    // A reason given once for many saves (a batch recalculation): every save of this ND records
    // it, the quiet ones too. Tipo, id and remark of the reason.
    struct MotivoFixo {
        int tipo = 0;
        int id = 0;
        QString observacao;
    };
    std::optional<MotivoFixo> motivoFixo;
    // The realisation date and time typed for the linked pick-up ("dd/mm/yyyy hh:mm").
    QString DataHoraRealizacaoColeta;
    // The tax ids and pick-up key tested last, and the key of the note saved last.
    QString CnpjRemetenteND, CnpjDestinatarioND, CnpjTerceiroND, UltimaColetaND;
    // The number of a new note was drawn from its group's own series when the note was begun (or
    // its group chosen): it cannot be typed, and the save keeps it.
    bool NumeroDaSerieND = false;
    // A payer in default was released for this note: the alert goes out once the note is saved.
    bool AvisoInadimplentePendente = false;

    // --- The user ----------------------------------------------------------------------------------
    // A Yes/No question; without a hook the answer is No.
    std::function<bool(const QString& pergunta)> pergunta;
    // The reason-for-change dialog of `tipoMotivo`; nullopt when not confirmed. Without a hook a
    // changed total needs no reason and a reversal is not possible.
    std::function<std::optional<MotivoND>(int tipoMotivo)> motivo;
    // The complement's reason and origin ND (reason type 10), with the stored origin preselected.
    std::function<std::optional<MotivoND>(int grupoOrigem, int numeroOrigem)> motivoComplemento;
    // The authorisation dialog for a right of "Lançamento ND" with the justification proposed and
    // its greatest length; nullopt when not authorised (also without a hook).
    std::function<std::optional<AutorizacaoND>(const QString& direito, const QString& justificativa,
                                               int tamanhoMaximo)> autoriza;
    // The tab to show after a refusal: 0 "Lançamento", 1 "Valores".
    std::function<void(int aba)> selecionaAba;
    // The page of the client's particular instructions, opened modally after the save (visible
    // screens only).
    std::function<void(const QString& endereco)> especificacaoCliente;

    // --- The rules of other parts of the note ----------------------------------------------------
    // Content and packing are items of their lists (true without a hook).
    std::function<bool(TNotaDespacho&)> conteudoEmbalagemValidos;
    // The project-id panel is shown (the save stops without a message).
    std::function<bool(TNotaDespacho&)> painelProjetoVisivel;
    // The project-id panel's answer ("ID não especificado" ...), empty when there is nothing to tell.
    std::function<QString(TNotaDespacho&)> respostaProjetoId;
    // The pick-up's delivery notice (empty: none).
    std::function<QString(TNotaDespacho&)> avisoColeta;
    // The pick-up data dialog, opened when the realisation date and time are missing.
    std::function<void(TNotaDespacho&)> criaDadosColeta;
    // Inside the save's transaction, after the header and before the rows. Left empty by the
    // program: it is a probe for diagnostics (a test sees the transaction half written), and the
    // save calls it only when set.
    std::function<void(korv::db::Connection&)> aposCabecalho;
    // After the save: the km-run notice.
    std::function<void(TNotaDespacho&)> avisoKmRodado;
    // After a new ND's save when its vehicle classes are still to be given: change and calculate.
    std::function<void()> alteraECalcula;
    // The lifecycle's questions about the note's transport documents (empty: nothing to say):
    // why the note may no longer change (NDHomologadaND), and the notices of a note opened for
    // change (MensagensAlteracaoND). They only read: Cancelar does not undo anything, so what a
    // change does to other documents belongs to its save. Set by the screen; a hidden note
    // driven without one (the quotation, which never saves) has nothing to ask.
    std::function<QString(TNotaDespacho&)> ndHomologada;
    std::function<QStringList(TNotaDespacho&)> mensagensAlteracao;
};
