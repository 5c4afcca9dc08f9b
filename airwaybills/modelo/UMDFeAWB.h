#pragma once

// The MDF-e of an AWB travelling by road with its own vehicle and driver, without widgets: the
// issue and print, the view of the last one, the closing from its reason log, and that log.
//
//   DialogosMDFeAWB dialogos{.mensagem = ..., .pergunta = ..., .mostraDocumento = ...};
//   // The print command's "MDF-e" (road manifest): checks, issues and prints the DAMDFE once.
//   GeraMDFeAWB(awb, dialogos);                         // the waybill open in a TAWB
//   GeraMDFeAWB(conexao, {sigla, numero, placa, cpf}, dialogos);
//   // The reason log ("Alterações") and its menu: "Visualizar MDF-e" and "Encerrar MDF-e".
//   AbreLogMDFeAWB(QryAWBCancelamento, sigla, numero);   // DT_HORA, USUARIO, DS_MOTIVO, ...
//   VisualizarMDFeAWB(awb, dialogos);
//   EncerrarMDFeAWB(awb, QryAWBCancelamento.fieldByName("ID_TP_MOTIVO").value(), dialogos);
//
// Every answer of the user goes through the hooks; a hook left empty: messages are only kept in
// the result, questions answer No, documents are not shown.

#include <QString>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

class TAWB;

struct DialogosMDFeAWB {
    // A message with the message box's icon (16 error, 48 warning, 64 information).
    std::function<void(const QString& texto, int icone)> mensagem;
    // A Yes/No question.
    std::function<bool(const QString& pergunta)> pergunta;
    // Opens a PDF of the MDF-e folder for the user.
    std::function<void(const QString& arquivo)> mostraDocumento;
};

// The waybill and the road leg its MDF-e is for.
struct DadosMDFeAWB {
    QString transportadora;
    QString awb;
    QString placa;
    QString cpfMotorista;
};

// Issues the AWB's MDF-e through the web application and prints the DAMDFE it renders once: the
// database's check first (a refusal is shown as a warning and nothing is sent; one already
// authorised is issued again without a word); then the issue with its retries. True when it was
// printed. A database or network failure before the print throws, for the application's handler.
bool GeraMDFeAWB(korv::db::Connection& conexao, const DadosMDFeAWB& dados, const DialogosMDFeAWB& dialogos);
bool GeraMDFeAWB(const TAWB& awb, const DialogosMDFeAWB& dialogos);

// The key of the AWB's last MDF-e authorised or closed; empty when it has none.
QString UltimoMDFeAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb);
// Shows the DAMDFE of a key, drawn from the XML the web application answers; nothing when it does
// not answer an authorised MDF-e, "Não foi possível gerar o MDF-e!" when the file is not made.
bool VisualizaMDFeAWB(const QString& chave, const DialogosMDFeAWB& dialogos);
// "Visualizar MDF-e": the last MDF-e of the waybill open (nothing without one); a failure is
// shown as an error.
void VisualizarMDFeAWB(const TAWB& awb, const DialogosMDFeAWB& dialogos);

// "Encerrar MDF-e" on a log entry of the reason type given (only 24 closes; anything else does
// nothing), after the question: the web application's answer is shown as it comes. True when the
// closing was asked (the log is then to be read again).
bool EncerraMDFeAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb,
                    const korv::db::Variant& tipoMotivo, const DialogosMDFeAWB& dialogos);
bool EncerrarMDFeAWB(const TAWB& awb, const korv::db::Variant& tipoMotivo, const DialogosMDFeAWB& dialogos);

// The reason log of the AWB's MDF-e, newest first: DT_HORA, USUARIO, DS_MOTIVO, OBSERVACAO,
// ID_TP_MOTIVO. `log` (of any statement) takes the log's and is opened again for the key.
void AbreLogMDFeAWB(korv::db::Dataset& log, const QString& transportadora, const QString& awb);
