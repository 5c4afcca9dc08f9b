#pragma once

// The small business questions that the dispatch-note, pick-up, quotation, tariff and invoicing
// screens share: goods contents and packagings of a client, client and company groups, cubage
// standards, tariff percentages and siglas, bank outposts, city codes, services and the
// emergency mark of a dispatch note. Each asks the main connection once, with every value bound
// as a parameter, and answers a fixed default when the database has no answer.

#include <QString>

#include "FuncaoGlobal/UExecutaSql.h"

class QComboBox;

// Document kinds of the content and packaging lists: the dispatch note, the pick-up (and the
// quotation) and the air waybill.
inline const QString DocumentoNotaDespacho = QStringLiteral("E");
inline const QString DocumentoColeta = QStringLiteral("C");
inline const QString DocumentoAwb = QStringLiteral("A");

// The id of the goods content with that description; 0 when there is none.
int BuscaIdConteudo(const QString& conteudo);
// Empties the combo box and fills it with the goods contents the client (and, when the client
// keeps no list, the sender) may declare on that kind of document.
void CarregaConteudoCliente(QComboBox* combo, const QString& tpDoc, const QString& cnpj,
                            const QString& cnpjRemetente);
// Empties the combo box and fills it with the packagings allowed for the client and content
// (content 0: any content) on that kind of document.
void CarregaEmbalagemCliente(QComboBox* combo, const QString& tpDoc, int idConteudo, const QString& cnpj,
                             const QString& cnpjRemetente);

// The company group that issues the client's dispatch notes in a number series of its own, and
// the name of that series in `identificador`: the group row of the client's tax id, or of its
// CNPJ root when the row covers the root. 0 (and an empty identifier) when none.
int IdentificaGrupoCliente(const QString& cnpj, QString& identificador);
// The logged user's printer port for documents of the company group: the alternate port when
// the group asks for it, the normal port otherwise (both read at login).
void PortaImpressoraGrupo(int codigo, QString& porta);
// The code of the city of that name in the state; 0 when unknown.
int CodigoCidade(const QString& cidade, const QString& uf);

// The standard cubage factor of a tariff kind when no tariff model names one: "300" for road
// ("R"), "167" for the others.
QString CubagemPadraoTipo(const QString& tipo);
// The standard cubage factor of the client tariff of that kind, client group and model, as
// text; the kind's default when the group is empty, the model is 0 or the tariff names none.
void PadraoCubagem(const QString& tipo, const QString& siglaGrupoCliente, int modeloTarifa, QString& fator);

// The client's percentage in the tariff kind ("A" air, "C" fractional, "E" express, "G"
// surcharges, "R" road), rounded to an integer, when the client is priced by that group in that
// kind; 0 otherwise. Another kind shows "Não foi possível definir o tipo de tarifa" and stops
// the calling action (korv::db::Abort). `query`, when given, is the caller's query to ask with
// (its connection); otherwise the main connection is asked.
int PercentualCliente(const QString& cnpj, const QString& tipo, const QString& siglaGrupo,
                      korv::db::Dataset* query = nullptr);

// Whether the client ships through bank outposts: the payer (the client itself when blank) has
// outposts switched on and the client has outposts registered.
bool ClienteTemPab(const QString& cnpj, const QString& cnpjPagador);
// Whether the payer (the client itself when blank) names its outpost on each NF.
bool PabPorNotaFiscal(const QString& cnpj, const QString& cnpjPagador);

// The company group that answers for a client (the group of the airport code of the client's
// city) or, when no client is given, for an airport code; 0 when there is none.
int GrupoEmpresaResponsavel(const QString& cnpj, const QString& siglaAerea);
// Company-group lookups: "COD" the code (as text) of a sigla, "SIG" the sigla of a code, "INF"
// the group's sigla, show-values flag, manifest print model, state, central-dispatch flag, name
// and report written one after the other (empty when any of them is missing). A blank value
// gives an empty text; another mode leaves `retorno` as it was.
void ConsultaGrupoEmpresa(const QString& modo, const QString& valor, QString& retorno);
QString ConsultaGrupoEmpresa(const QString& modo, const QString& valor);

// The service's id and description, open on its row (no row when unknown).
QueryPtr BuscaServico(int idServico);
// The client-group sigla that prices the client in the tariff kind; empty when none.
void BuscaSiglaTarifaCliente(const QString& cnpj, const QString& tipoTarifa, QString& sigla);

// Whether the dispatch note of the dataset's current row carries an emergency charge of its
// own (the "EMERGÊNCIA" mark); false without asking when its EMERGENCIA_CALC is null.
bool DefineEmergenciaExterna(korv::db::Dataset& notaDespacho);
