/*
 * Keeps batches of agreed commissions: one value, operation, type and justification for a list of
 * NDs, from which the database generates the agreements. The batch is edited through Qry and its
 * NDs are listed by QryNds; abreLote opens both under the same id. Adding or removing an ND first
 * saves a batch in edit, then changes the list through a database function and reads it again. The
 * form is embedded in a tab of another form, which calls RestauraEstado to bring its controls back
 * in line with its own record.
 */
#include "payables/tela/UCadComissaoAcordadaLote.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UPesqTipoComissao.h"

TFCadComissaoAcordadaLote::TFCadComissaoAcordadaLote(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadComissaoAcordadaLote"));
    setWindowTitle(QStringLiteral("Cadastro de Comissões Acordadas em Lote"));
    // The left join lets a batch with no commission type open, with an empty type description.
    Qry->setSql(QStringLiteral(
        "select l.id_comissao_acordada_lote, l.id_comissaotipo, l.comissao_ref, l.valor_acordado, l.justificativa, "
        "       l.gerar_acordos, l.usua_inclusao, l.dt_inclusao, l.usua_alteracao, l.dt_alteracao, "
        "       t.ds_comissaotipo "
        "  from dbo.comissao_acordada_lote l left join dbo.agente_comissao_tipo t on t.id_comissaotipo = l.id_comissaotipo "
        " where l.id_comissao_acordada_lote = :id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_COMISSAO_ACORDADA_LOTE"));
    montaTela();
    SetVar({.nivel2 = "SAC",
            .nivel3 = "Comissão Acordada",
            .nivel4 = "Comissões Acordadas em Lote",
            .paramRetorno1 = "@RET_ID_COMISSAO_ACORDADA_LOTE"});
    FormCreate();
    // The form lives inside a tab, so it has no use for an exit button. A widget on a QToolBar is
    // shown and hidden through the action that wraps it, so the matching action is looked up
    // instead of hiding the button itself.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Sair)
            acao->setVisible(false);
    Botoes();
}

// The radio group and the type button are created before DeclaraCampos, which places them through
// .pronto. The ND group box is built by hand because its boxes belong to no field of the batch.
void TFCadComissaoAcordadaLote::montaTela()
{
    auto* operacao = new korv::ui::DBRadioGroup(QStringLiteral("Operação"), Painel);
    operacao->setObjectName(QStringLiteral("DBRGr_Operacao"));
    operacao->setItems({QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Ambos")},
                       {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("A")});
    operacao->bind(ds, QStringLiteral("COMISSAO_REF"));
    SB_PesqTipo = new QPushButton(QStringLiteral("..."), Painel);
    SB_PesqTipo->setObjectName(QStringLiteral("SB_PesqTipo"));
    DeclaraCampos({
        {{.campo = "ID_COMISSAO_ACORDADA_LOTE", .rotulo = "ID", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "VALOR_ACORDADO", .rotulo = "Valor Acordado", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 12},
         {.campo = "COMISSAO_REF", .rotulo = "", .pronto = operacao},
         {.campo = "GERAR_ACORDOS", .rotulo = "Acordos Gerados", .tipo = TipoCampo::Leitura, .largura = 6}},
        {{.campo = "DS_COMISSAOTIPO", .rotulo = "Tipo de Comissão", .tipo = TipoCampo::Leitura, .colunas = 3},
         {.campo = "TIPO_BOTAO", .rotulo = "", .pronto = SB_PesqTipo}},
        {{.campo = "JUSTIFICATIVA", .rotulo = "Justificativa", .tipo = TipoCampo::Memo, .obrigatorio = true, .colunas = 4}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
         {.campo = "DT_ALTERACAO", .rotulo = "Data Alteração", .tipo = TipoCampo::Leitura}},
    });

    auto* nds = new QGroupBox(QStringLiteral("NDs"), Painel);
    nds->setObjectName(QStringLiteral("GB_NDs"));
    auto* layout = new QVBoxLayout(nds);
    auto* linha = new QHBoxLayout;
    EdtGrupo = new QLineEdit(nds);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtNotaDespacho = new QLineEdit(nds);
    EdtNotaDespacho->setObjectName(QStringLiteral("EdtNotaDespacho"));
    SB_PesqND = new QPushButton(QStringLiteral("..."), nds);
    SB_PesqND->setObjectName(QStringLiteral("SB_PesqND"));
    BtnAdicionaND = new QPushButton(QStringLiteral("Adicionar"), nds);
    BtnAdicionaND->setObjectName(QStringLiteral("BtnAdicionaND"));
    BtnRemoveND = new QPushButton(QStringLiteral("Remover"), nds);
    BtnRemoveND->setObjectName(QStringLiteral("BtnRemoveND"));
    BtnGerarAcordos = new QPushButton(QStringLiteral("&Gerar Acordos"), nds);
    BtnGerarAcordos->setObjectName(QStringLiteral("BtnGerarAcordos"));
    linha->addWidget(new QLabel(QStringLiteral("Grupo"), nds));
    linha->addWidget(EdtGrupo);
    linha->addWidget(new QLabel(QStringLiteral("Nota Despacho"), nds));
    linha->addWidget(EdtNotaDespacho);
    for (QPushButton* b : {SB_PesqND, BtnAdicionaND, BtnRemoveND, BtnGerarAcordos})
        linha->addWidget(b);
    layout->addLayout(linha);
    QryNds = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                   QStringLiteral("select cod_grupoempresa, numero_nd from dbo.comissao_acordada_lote_nota_despacho "
                                                  " where id_comissao_acordada_lote = :id order by cod_grupoempresa, numero_nd"),
                                   this);
    QryNds->setObjectName(QStringLiteral("QryNds"));
    GrdNds = CriaGradeLista(nds, QStringLiteral("GrdNds"), QryNds,
                            {{.fieldName = "COD_GRUPOEMPRESA", .title = "Grupo"}, {.fieldName = "NUMERO_ND", .title = "ND"}});
    // The stretch of 1 gives the grid the spare height, and the row of boxes above keeps its own.
    layout->addWidget(GrdNds, 1);
    // rowCount() is the index of the next free row: in a grid with rows 0 to 3 the group box goes
    // to row 4, across the full width. It must therefore come after the fields have been declared.
    if (auto* grade = qobject_cast<QGridLayout*>(Painel->layout()))
        grade->addWidget(nds, grade->rowCount(), 0, 1, grade->columnCount());

    AoClicar(SB_PesqTipo, this, [this] { TipoComissaoClick(); });
    AoClicar(SB_PesqND, this, [this] { PesquisaNDClick(); });
    AoClicar(BtnAdicionaND, this, [this] { AdicionaNDClick(); });
    AoClicar(BtnRemoveND, this, [this] { RemoveNDClick(); });
    AoClicar(BtnGerarAcordos, this, [this] { GerarAcordosClick(); });
}

// A blank id converts to 0, which GerarAcordosClick takes to mean that there is no batch.
int TFCadComissaoAcordadaLote::idLote() const
{
    return CampoAtual(*Qry, QStringLiteral("ID_COMISSAO_ACORDADA_LOTE")).toInt();
}

// Opens the batch and its NDs together, so that the list always belongs to the batch on the
// screen. Reopening QryNds also loses the row selected in the grid, which RemoveNDClick has to
// allow for.
void TFCadComissaoAcordadaLote::abreLote(int id)
{
    Editor().abrePorChaves({QString::number(id)});
    QryNds->close();
    QryNds->setParamValues({id});
    QryNds->open();
}

// The type button follows the edit state, but the ND controls stay enabled outside an edit,
// because their handlers save the batch and start an edit themselves.
void TFCadComissaoAcordadaLote::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    SB_PesqTipo->setEnabled(habilitado);
    // The list type is spelt out because buttons, line edits and a grid have different pointer
    // types, from which no common one would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{SB_PesqND, BtnAdicionaND, BtnRemoveND, BtnGerarAcordos, GrdNds, EdtGrupo,
                                                      EdtNotaDespacho})
        w->setEnabled(true);
}

// Called by the form that holds this one after it has changed its own fields. The state is worked
// out from this form's Qry, so an edit of a batch does not depend on whether the agreement is in
// edit.
void TFCadComissaoAcordadaLote::RestauraEstado()
{
    // The form itself comes first: in Qt the children of a disabled widget stay disabled whatever
    // is set on them.
    setEnabled(true);
    HabilitaCampos(EmEdicao(*Qry));
    for (QPushButton* b : {SB_PesqND, BtnAdicionaND, BtnRemoveND, BtnGerarAcordos})
        b->setEnabled(true);
    GrdNds->setEnabled(true);
    EdtGrupo->setEnabled(true);
    EdtNotaDespacho->setEnabled(true);
    Botoes();
}

void TFCadComissaoAcordadaLote::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("COMISSAO_REF")).setValue(QStringLiteral("C"));
    // A new batch has no NDs yet; without this the grid would go on showing those of the batch
    // open before.
    QryNds->close();
}

void TFCadComissaoAcordadaLote::AlterarClick()
{
    TFCadModel::AlterarClick();
}

// Both checks throw Abort after the message, which also stops a caller: an ND is not added or
// removed, nor agreements generated, when the batch cannot be saved. A value of 0 counts as filled
// in.
void TFCadComissaoAcordadaLote::GravarClick()
{
    if (CampoAtual(*Qry, QStringLiteral("VALOR_ACORDADO")).isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe o valor acordado!"));
        throw korv::db::Abort();
    }
    if (CampoAtual(*Qry, QStringLiteral("JUSTIFICATIVA")).trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor informe a justificativa!"));
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
    // The id is taken from the record as the save left it, before abreLote reopens the datasets.
    abreLote(idLote());
}

void TFCadComissaoAcordadaLote::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Lotes de Comissões Acordadas");
    pesquisa.config.tabela = QStringLiteral("COMISSAO_ACORDADA_LOTE");
    pesquisa.config.colunas = QStringLiteral(
        "ID_COMISSAO_ACORDADA_LOTE as ID , ID_COMISSAOTIPO as [ID Tipo], VALOR_ACORDADO as Valor, JUSTIFICATIVA as Justificativa, "
        "USUA_INCLUSAO as [Usuário Inclusão],DT_INCLUSAO as [Data inclusão] ");
    pesquisa.config.campos = QStringLiteral("ID_COMISSAOTIPO, JUSTIFICATIVA");
    pesquisa.config.campoChave = QStringLiteral("ID_COMISSAO_ACORDADA_LOTE");
    pesquisa.config.ordem = QStringLiteral("ID_COMISSAOTIPO");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Justificativa")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // A chosen batch is opened with its NDs. A blank answer closes both datasets, so a cancelled
    // search leaves the form empty.
    if (!id.isEmpty())
        abreLote(id.toInt());
    else {
        Qry->close();
        QryNds->close();
    }
    Botoes();
}

void TFCadComissaoAcordadaLote::TipoComissaoClick()
{
    EscolheTipoComissaoNoRegistro(this, *Qry, QStringLiteral("ID_COMISSAOTIPO"));
}

// The group comes back in register 1 and the ND in register 2. They just fill the boxes; the ND
// joins the batch with AdicionaNDClick.
void TFCadComissaoAcordadaLote::PesquisaNDClick()
{
    AbrePesquisa(QStringLiteral("TFPesqRapidaNotaDespacho"));
    EdtGrupo->setText(RetornoPesquisa1.trimmed());
    EdtNotaDespacho->setText(RetornoPesquisa2.trimmed());
}

// Saves a batch in edit, so that the database functions called next work on a stored batch, and
// then puts it back in edit so the user can go on. If the save throws, the second step is not
// reached.
void TFCadComissaoAcordadaLote::gravaEVoltaAEditar()
{
    if (EmEdicao(*Qry))
        GravarClick();
    AlterarClick();
}

void TFCadComissaoAcordadaLote::AdicionaNDClick()
{
    if (EdtGrupo->text().trimmed().isEmpty() || EdtNotaDespacho->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor selecione a ND"));
        throw korv::db::Abort();
    }
    // Both texts are tested as numbers before the batch is saved, so a typing error such as "12a"
    // leaves the edit untouched.
    bool grupoOk = false, ndOk = false;
    const int grupo = EdtGrupo->text().trimmed().toInt(&grupoOk);
    const int nd = EdtNotaDespacho->text().trimmed().toInt(&ndOk);
    if (!grupoOk || !ndOk) {
        MensagemSistema(this, QStringLiteral("Grupo e Nota Despacho devem ser números."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    gravaEVoltaAEditar();
    // Has to follow the save, as idLote() supplies the batch the ND is attached to. The list is
    // then closed and read again to show the new row.
    ExecutaSql(QStringLiteral("select dbo.stored_iae_comissao_acordada_lote_nota_despacho('I', :lote, :grupo, :nd)"),
               {idLote(), grupo, nd}, EXECUTA_COMANDO);
    QryNds->close();
    QryNds->setParamValues({idLote()});
    QryNds->open();
}

void TFCadComissaoAcordadaLote::RemoveNDClick()
{
    if (!QryNds->isActive() || QryNds->isEmpty())
        return;
    // MB_DEFBUTTON2 makes "No" the default, so pressing Enter by habit does not remove the ND.
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão?"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES)
        return;
    // The selected ND is read before gravaEVoltaAEditar, because saving goes through abreLote,
    // which reopens QryNds and moves it off the selected row. Read afterwards, the values could be
    // those of another ND.
    const int grupo = QryNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int nd = QryNds->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    gravaEVoltaAEditar();
    ExecutaSql(QStringLiteral("select dbo.stored_iae_comissao_acordada_lote_nota_despacho('E', :lote, :grupo, :nd)"),
               {idLote(), grupo, nd}, EXECUTA_COMANDO);
    QryNds->close();
    QryNds->setParamValues({idLote()});
    QryNds->open();
}

void TFCadComissaoAcordadaLote::GerarAcordosClick()
{
    // The function receives just the batch id, so values still in edit have to be stored first to
    // count in the agreements it generates.
    if (EmEdicao(*Qry))
        GravarClick();
    const int id = idLote();
    if (id == 0)
        return;
    ExecutaSql(QStringLiteral("select dbo.stored_gerar_comissao_acordada_lote(:lote)"), {id}, EXECUTA_COMANDO);
    // Reads the batch again after the generation, so that GERAR_ACORDOS and the audit fields show
    // what the database now holds.
    abreLote(id);
    Botoes();
}
