#pragma once

// Fiscal checks of a dispatch note's parties and the electronic fiscal documents the web
// application issues and renders: the CT-e queue, DACTE and DANFE downloads, their print (one by
// one, or collected by a batch and printed merged) and the batch conversion of NDs into road
// and air transport documents through their screens.
//
// Settings (Korvelta.ini): "FISCAL"/"GRUPO_ISENTO" the company group whose NDs pass the
// interactive check unchecked (88); "DACTE"/"TAMANHO" the DACTE paper of billing clerks.

#include <QString>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace korv::db {
class Connection;
class Dataset;
}

// While a batch screen sets it, downloaded DACTE and DANFE are added here instead of printed;
// the batch calls ImprimeListaPDF at the end.
extern QStringList* ListaPDFImpressao;

// The parties' tax ids (14 characters: a CNPJ) and, when asked, their state registrations;
// shows the first failure and answers false.
bool ValidaFiscalND(int grupo, int nd, bool checaInscricoes);
// The same check, silent and always with the registrations; `falha` is the first failing text
// (empty when the ND passes). A user with the right "Ignorar Crítica Fiscal" is not checked.
bool CriticaFiscalND(int grupo, int nd, QString& falha);
// The same check of many NDs, their parties read in one query on `conexao`: the failing NDs as
// "group - ND : failure", in the order given (none with the right "Ignorar Crítica Fiscal").
QStringList CriticaFiscalLote(korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds);

// Queues the CT-e of every ND of the query (fields cod_grupoempresa, numero_nd) from its current
// row to its end in one statement, then opens the CT-e history page of the last one. `modal`:
// "01" road, "02" air.
void EnfileiraCTe(const QString& modal, korv::db::Dataset& query);

// The DACTE address of a CT-e key for the logged user, with a fresh session.
QString EnderecoDACTE(const QString& chave);
// Saves the ND's CT-e XML files in the CT-e folder and prints (or collects) each DACTE.
void ImprimeDACTE(int grupo, int nd);
// The same without a message: the DACTE that could not be had or printed, each as its CT-e key
// and the reason (empty when all printed, and when the ND has no CT-e to print).
QStringList ImprimeDACTEsND(int grupo, int nd);
// Shows the DACTE of one CT-e.
void VisualizaDACTE(const QString& chave);
// Prints, collects or (without download) opens in the browser the DANFE of an NF-e key.
void ImprimeDANFE(const QString& chave, bool baixa);
// Prints the collected PDF files: one as it is, several merged into one file of the CT-e folder
// ("ALL" and a time stamp); the list is then emptied. False when the print failed.
bool ImprimeListaPDF();

// Converts the ND of the query's current row into a CTRC (TFRelCtrc) or a house document
// (TFRelHouse) through the batch entry of that screen, DACTE printing on, one copy, no questions.
void EmiteCTRCDaND(korv::db::Dataset& query);
void EmiteCTADaND(korv::db::Dataset& query);
// The same for one ND and its external CTRC or house code (0 when it has none).
void EmiteCTRCND(int grupo, int nd, int codigo);
void EmiteCTAND(int grupo, int nd, int codigo);

// One ND of a CT-e batch. With an authorised CT-e the web application prepares its DACTE (its
// answer is not used) and the DACTE is printed or collected; otherwise the ND is converted: into
// its CTRC when it has one or its CT-e is road, into its house document when it has one or its
// CT-e is air. `ctrc` and `house` are the ND's codes (null when it has none).
enum class PassoCTeLote { DACTE, CTRC, CTA, SemModal };
PassoCTeLote PassoCTeLoteND(int grupo, int nd, const QVariant& ctrc, const QVariant& house);
// Runs the step (nothing for SemModal, which the batch tells the clerk).
void GeraCTeLoteND(PassoCTeLote passo, int grupo, int nd, const QVariant& ctrc, const QVariant& house);
inline const QString MsgModalIndefinido = QStringLiteral("Não foi possível definir o modal desta operação!");
// The company groups left out of CT-e batches (setting [CTE] GRUPOS_SEM_LOTE, 16, 17 and 88).
QList<int> GruposSemCTeLote();
