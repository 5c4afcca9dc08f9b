/*
 * Searches records of one kind by number or by a document they carry, and returns three values of
 * the current row through the RetornoPesquisa globals. The caller chooses the kind in
 * TipoPesquisaRomaneio before creating the form. BtnLocClick insists on a company group, builds
 * one of two parameter lists and fills the grid. Moving through the grid copies the row's number
 * into the first edit, and OK reads the row itself, not the edits.
 */
#include "manifests/tela/UPesqComplexaRomaneio.h"

#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UPesqSimplesGrupoEmpresa.h"
#include "platform/db/DbError.h"

// Read once in the constructor for the title and again at each search, so it has to be set before
// the form is created and left alone while the form is open.
QString TipoPesquisaRomaneio = QStringLiteral("R");

namespace {

// The letters of "Tipo de Remessa", in list order.
const char* const kLetras[] = {"E", "C", "D", "F", "A", "E", "R", "D", "P"};

}  // namespace

TFPesqComplexaRomaneio::TFPesqComplexaRomaneio(QWidget* parent) : TFPesqBase(parent, QStringLiteral("BtnLoc"))
{
    // The manifest screen's search is of local operations; the occurrence records' is of manifests.
    setWindowTitle(TipoPesquisaRomaneio == QLatin1String("R") ? QStringLiteral("Pesquisa de Operações Locais")
                                                             : QStringLiteral("Pesquisa de Romaneio"));
    DefineEditsVisiveis({QStringLiteral("Documento"), QStringLiteral("Remessa")});
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(new QLabel(QStringLiteral("Filtra por Grupo Empresa"), pnlPesquisa));
    edtFiltro1 = new QLineEdit(SiglaGrupoEmpresa, pnlPesquisa);
    edtFiltro1->setObjectName(QStringLiteral("edtFiltro1"));
    edtFiltro1->setReadOnly(true);
    edtFiltro11 = new QLineEdit(NomeGrupoEmpresa, pnlPesquisa);
    edtFiltro11->setObjectName(QStringLiteral("edtFiltro11"));
    edtFiltro11->setReadOnly(true);
    auto* pesquisa = new QToolButton(pnlPesquisa);
    pesquisa->setObjectName(QStringLiteral("SB_PesqCidade"));
    pesquisa->setText(QStringLiteral("..."));
    auto* limpa = new QToolButton(pnlPesquisa);
    limpa->setObjectName(QStringLiteral("SB_LimpaCidade"));
    limpa->setText(QStringLiteral("X"));
    grupo->addWidget(edtFiltro1);
    grupo->addWidget(edtFiltro11, 1);
    grupo->addWidget(pesquisa);
    grupo->addWidget(limpa);
    layoutPrincipal()->insertLayout(0, grupo);

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Tipo de Remessa"), pnlPesquisa));
    CbTpDoc = new QComboBox(pnlPesquisa);
    CbTpDoc->setObjectName(QStringLiteral("CbTpDoc"));
    // The position of each entry is the index into kLetras: the third, "Diversos", has index 2 and
    // sends "D". Insert or move an entry in both lists together.
    CbTpDoc->addItems({QStringLiteral("Nota de Despacho"), QStringLiteral("Ordem de Coleta"), QStringLiteral("Diversos"),
                       QStringLiteral("Fatura"), QStringLiteral("Conhecimento Aéreo"), QStringLiteral("Operação Rodoviária"),
                       QStringLiteral("RCC / Minuta"), QStringLiteral("DTR"), QStringLiteral("Pedido")});
    filtros->addWidget(CbTpDoc);
    chPendente = new QCheckBox(QStringLiteral("Pendente"), pnlPesquisa);
    chPendente->setObjectName(QStringLiteral("chPendente"));
    chPendente->setChecked(true);
    ChLiquidado = new QCheckBox(QStringLiteral("Liquidado"), pnlPesquisa);
    ChLiquidado->setObjectName(QStringLiteral("ChLiquidado"));
    ChLiquidado->setChecked(true);
    filtros->addWidget(chPendente);
    filtros->addWidget(ChLiquidado);
    filtros->addStretch();
    layoutPrincipal()->insertLayout(1, filtros);
    lblMessage->setText(QStringLiteral("Informe o nº do Relatório ou o nº da Remessa"));
    DBGrid_Nivel1->setToolTip(QStringLiteral("Deixe os campos de pesquisa em branco para exibir os 50 últimos registros"));

    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { BtnLocClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    connect(pesquisa, &QToolButton::clicked, this, [this] { executa([this] { SB_PesqCidadeClick(); }); });
    connect(limpa, &QToolButton::clicked, this, [this] { executa([this] { SB_LimpaCidadeClick(); }); });
    // A key typed in one number empties the other.
    connect(Edt(1), &QLineEdit::textEdited, this, [this] { Edt(2)->clear(); });
    // textEdited is emitted for the user's typing and not for clear() or setText(), so the two
    // connections do not trigger each other.
    connect(Edt(2), &QLineEdit::textEdited, this, [this] { Edt(1)->clear(); });
    connect(DSSelecao, &korv::ui::DataSource::dataChanged, this, [this] { mostraDocumentoAtual(); });
}

void TFPesqComplexaRomaneio::FormShow()
{
    RestauraFiltros();
    // Cleared after the filters are restored, so the form opens without a consignment number
    // whatever was remembered, and a first search goes by record number or lists the newest.
    Edt(2)->clear();
    Edt(1)->setFocus();
}

void TFPesqComplexaRomaneio::SB_PesqCidadeClick()
{
    TFPesqSimplesGrupoEmpresa* grupos = nullptr;
    AbreFormulario(grupos, true);
    // The group lookup leaves the sigla in the third return and the name in the second. They are
    // read right after the call, so the lookup must have ended by then.
    edtFiltro1->setText(RetornoPesquisa3);
    edtFiltro11->setText(RetornoPesquisa2);
}

void TFPesqComplexaRomaneio::SB_LimpaCidadeClick()
{
    edtFiltro1->clear();
    edtFiltro11->clear();
}

void TFPesqComplexaRomaneio::BtnLocClick()
{
    // The group is required for both kinds of search. When it is missing the group lookup opens,
    // but the search is not resumed: the user has to press the button again.
    if (edtFiltro1->text().trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe o Grupo Empresa."), QStringLiteral("Informação"), MB_ICONINFORMATION);
        SB_PesqCidadeClick();
        return;
    }
    const QString documento = Edt(1)->text().trimmed();
    const QString remessa = Edt(2)->text().trimmed().toUpper();
    // Turns the sigla into the group's code. An answer that is no number becomes 0, not null.
    const QVariant grupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), edtFiltro1->text().trimmed()).toInt();
    bool numero = false;
    const int registro = documento.toInt(&numero);
    QVariantList valores;
    // A record number takes precedence over a consignment. Consignment 1234 with the first
    // document type gives null, null, the kind, "E", null, "1234": no group is sent. Record 57
    // gives the group, 57, the kind and three nulls. With both edits empty, or a record number
    // that is not an integer, the number is null too.
    if (documento.isEmpty() && !remessa.isEmpty())
        valores = {QVariant(), QVariant(), TipoPesquisaRomaneio, QString::fromLatin1(kLetras[CbTpDoc->currentIndex()]), QVariant(),
                   remessa};
    else
        valores = {grupo, numero ? QVariant(registro) : QVariant(), TipoPesquisaRomaneio, QVariant(), QVariant(), QVariant()};
    // The two flags complete the eight values, which must keep the order of the placeholders in
    // the select below.
    valores << (chPendente->isChecked() ? 1 : 0) << (ChLiquidado->isChecked() ? 1 : 0);
    QrySelecao->close();
    // Doc: the document's key as the list shows it; SOLUCAO: the customer service's solution.
    QrySelecao->setSql(QStringLiteral(
        "select p.*, (case when p.tipo_doc = 'A' then coalesce(p.sigla_origem, '') || p.num_doc "
        "  else coalesce(p.sigla, '') || lpad(p.num_doc, 6, '0') end)::varchar(14) as doc, "
        "(case p.sac when 'R' then 'REPROGRAMADA' when 'C' then 'CANCELADA' when 'D' then 'À DEVOLVER' "
        "  when 'I' then 'À INDENIZAR' when 'E' then 'EFETUADA' when 'S' then 'SUSPENSA' end)::varchar(15) as solucao "
        "from dbo.stored_pesquisa_romaneio(:grp, :numero, :tipo, :tipo_doc, :reservado, :num_doc, :pendente, :liquidado) p"));
    QrySelecao->setParamValues(valores);
    // A database error is reported in the label and ends the search here, with no message box.
    // Exceptions of other types pass on to the caller.
    try {
        QrySelecao->open();
    } catch (const korv::db::DbError&) {
        lblMessage->setText(QStringLiteral("Parâmetros Inválidos!"));
        return;
    }
    // DOC and SOLUCAO are the aliases computed by the select, so renaming one there means renaming
    // it here.
    DefineColunasGrade({{QStringLiteral("NUMERO_SEQ"), QStringLiteral("Número")},
                        {QStringLiteral("TIPO_DOC"), QStringLiteral("Tipo")},
                        {QStringLiteral("DOC"), QStringLiteral("Nº Remessa")},
                        {QStringLiteral("DT_EMISSAO"), QStringLiteral("Emissão")},
                        {QStringLiteral("NOME"), QStringLiteral("Motorista")},
                        {QStringLiteral("TEXTO"), QStringLiteral("Ocorrência")},
                        {QStringLiteral("SOLUCAO"), QStringLiteral("Solução")}});
    if (QrySelecao->isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Dados da Pesquisa não encontrados !"), QStringLiteral("Informação"), MB_ICONINFORMATION);
        lblMessage->setText(QStringLiteral("Dados não encontrados."));
    } else {
        lblMessage->setText(QStringLiteral("Pesquisa realizada com sucesso."));
    }
}

// Runs at each dataChanged of the grid's source. setText does not emit textEdited, so the
// consignment the user typed stays in its edit.
void TFPesqComplexaRomaneio::mostraDocumentoAtual()
{
    if (QrySelecao->isActive() && !QrySelecao->isEmpty())
        Edt(1)->setText(QrySelecao->fieldByName(QStringLiteral("NUMERO_SEQ")).asString());
}

void TFPesqComplexaRomaneio::btnConfirmaClick()
{
    // The filters are stored even when there is no row to return. In that case the dialog still
    // closes as accepted, with the three returns empty.
    GravaFiltros();
    if (QrySelecao->isActive() && !QrySelecao->isEmpty()) {
        RetornoPesquisa1 = QrySelecao->fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asString();
        RetornoPesquisa2 = QrySelecao->fieldByName(QStringLiteral("NUMERO_SEQ")).asString();
        RetornoPesquisa3 = QrySelecao->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_DOC")).asString();
    } else {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
        RetornoPesquisa3.clear();
    }
    Encerra(QDialog::Accepted);
}

void TFPesqComplexaRomaneio::btnFecharClick()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    Encerra(QDialog::Rejected);
}
