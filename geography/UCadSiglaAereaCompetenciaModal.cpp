/*
 * Sets up the shared competence-rule form for rules that depend on an airport code and a modal
 * instead of a client. The constructor gives the base class its settings record and declares the
 * fields, and the base class does the rest. The airport code comes in through setSigAerea and
 * Preset, and fills :contexto in the grid query.
 */
#include "geography/UCadSiglaAereaCompetenciaModal.h"

// porCliente is turned off and porModal on, because the second part of these rules is a modal; the
// query therefore needs no join to the client table. One airport code can have several rows, which
// are sorted by competence, modal and validity date. The grid column asks for TP_INATIVO by its
// own name, so the query does not rename it as the client screens do.
TFCadSiglaAereaCompetenciaModal::TFCadSiglaAereaCompetenciaModal(QWidget* parent)
    : TFCadCompetenciaBase({.objeto = QStringLiteral("FCadSiglaAereaCompetenciaModal"),
             .titulo = QStringLiteral("Sigla Aérea Competência Modal"),
             .tabela = QStringLiteral("siglaaerea_competencia_modal"),
             .procedimento = QStringLiteral("STORED_IAE_SIGLAAEREA_COMPETENCIA_MODAL"),
             .campoContexto = QStringLiteral("SIG_AEREA"),
             .sqlGrade = QStringLiteral("select r.seq, r.sig_aerea, r.sig_competencia, r.id_modal, r.tp_inativo, "
                                        "r.dt_vigencia from dbo.siglaaerea_competencia_modal r where r.sig_aerea = :contexto "
                                        "order by r.sig_competencia, r.id_modal, r.dt_vigencia"),
             .colunas = {{.fieldName = QStringLiteral("SIG_AEREA"), .title = QStringLiteral("Sigla Aérea")}, {.fieldName = QStringLiteral("SIG_COMPETENCIA"), .title = QStringLiteral("Sig. Comp")}, {.fieldName = QStringLiteral("ID_MODAL"), .title = QStringLiteral("Id Modal")},
                         {.fieldName = QStringLiteral("TP_INATIVO"), .title = QStringLiteral("Inativo")}, {.fieldName = QStringLiteral("DT_VIGENCIA"), .title = QStringLiteral("Vigência")}},
             .porCliente = false,
             .porModal = true,
             .perguntaExclusao = QStringLiteral("- Confirma exclusão"),
             // The validity date comes back too: with the three codes it names one rule.
             .pesquisa = PesquisaCompetencia{
                 .pesquisa = {.config = {.titulo = QStringLiteral("Pesquisa Sig. Aérea Comp. Modal"),
                                         .retornos = {QStringLiteral("SIG_AEREA"), QStringLiteral("SIG_COMPETENCIA"),
                                                      QStringLiteral("ID_MODAL"), QStringLiteral("DT_VIGENCIA")},
                                         .tabela = QStringLiteral("SIGLAAEREA_COMPETENCIA_MODAL"),
                                         .colunas = QStringLiteral("SIG_AEREA,SIG_COMPETENCIA,ID_MODAL,DT_VIGENCIA"),
                                         .campos = QStringLiteral("SIG_AEREA,SIG_COMPETENCIA"),
                                         .camposFiltro = {QStringLiteral("SIG_AEREA")},
                                         .ordem = QStringLiteral("SIG_COMPETENCIA,ID_MODAL,DT_VIGENCIA")},
                              .rotulos = {QString(), QStringLiteral("Sigla Competência")}},
                 .rotuloFiltro = QStringLiteral("Sigla Aérea"),
                 .camposRegra = {QStringLiteral("SIG_AEREA"), QStringLiteral("SIG_COMPETENCIA"), QStringLiteral("ID_MODAL"),
                                 QStringLiteral("DT_VIGENCIA")}}},
                           parent)
{
    // SIG_AEREA is the context and has no search, while the competence and the modal are
    // mandatory. The modal is picked with SB_PesqModal, the ready button that takes the place
    // SB_PesqCliente has in the client screens. DS_MODAL is a read-only description, and it is not
    // a column of the grid query.
    DeclaraRegra({{{.campo = "SIG_AEREA", .rotulo = "Sigla Aérea", .tipo = TipoCampo::Leitura, .largura = 4},
                  {.campo = "SIG_COMPETENCIA", .rotulo = "Sig. Comp", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                   .largura = 4, .pesquisa = "TFPesqSimplesSiglaAerea"}},
                 {{.campo = "ID_MODAL", .rotulo = "Id Modal", .tipo = TipoCampo::Leitura, .obrigatorio = true, .largura = 6},
                  {.campo = "SB_PESQMODAL", .rotulo = "", .pronto = SB_PesqModal},
                  {.campo = "DS_MODAL", .rotulo = "Descrição", .tipo = TipoCampo::Leitura, .colunas = 2}},
                 {{.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca},
                  {.campo = "DT_VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data}}});
}
