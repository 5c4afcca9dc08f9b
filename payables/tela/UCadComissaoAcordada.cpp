/*
 * Keeps one agreed commission, keyed by ND, company group and operation, on a form with a data
 * tab, a change history tab and an embedded batch form. The constructor builds the controls first,
 * and the state methods then read them. During an edit, leaving the ND number or clicking an
 * operation fetches the ND's data into the record, and a changed tax id brings in its name.
 * Enabling runs in a chain: the base class sets the fields, the ND and pick-up edits copy the
 * sender's, and the pick-up controls then depend on the operation and on the ND edit. Saving and
 * searching both end in a reopening by the three keys.
 */
#include "payables/tela/UCadComissaoAcordada.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UCadComissaoAcordadaLote.h"
#include "payables/tela/UPeqComissaoAcordada.h"
#include "payables/tela/UPesqTipoComissao.h"
#include "platform/ui/DialogHost.h"

namespace {

const QString kSelect = QStringLiteral(
    "select c.nr_nd, c.grp_emp, c.comissao_ref, c.valor_acordado, c.valor_desconto, c.calc_peso, c.calc_taxalocal, "
    "       c.calc_emergencia, c.calc_redespacho, c.calc_sedex, c.data_servico, c.rem_cnpj, c.dest_cnpj, c.cancelar_pagto, "
    "       c.comentarios, coalesce(c.grp_coleta, 0) as grupo_coleta, coalesce(c.nr_coleta, 0) as numero_coleta, "
    "       c.valor_sedex, c.usua_inclusao, c.dt_inclusao, c.usua_alteracao, c.dt_alteracao, c.peso, c.cmcalc, c.avista, "
    "       c.id_comissao_tipo, c.pag_cnpj, c.sig_agente, c.id_banco_febraban, c.cd_agencia, c.cd_conta, "
    "       c.cd_cpf_cnpj_conta, c.ds_pessoa_conta, "
    "       coalesce(c.valor_acordado, 0) - coalesce(c.valor_desconto, 0) as valorservico, "
    "       (select r.nome from dbo.cliente r where r.codigo_cnpj_cpf = c.rem_cnpj) as nome_remetente, "
    "       (select d.nome from dbo.cliente d where d.codigo_cnpj_cpf = c.dest_cnpj) as nome_destinatario, "
    "       (select p.nome from dbo.cliente p where p.codigo_cnpj_cpf = c.pag_cnpj) as nome_pagador, "
    "       (select b.nome from dbo.view_banco_febraban b where b.id = c.id_banco_febraban) as nome_banco, "
    "       (select t.ds_comissaotipo from dbo.agente_comissao_tipo t where t.id_comissaotipo = c.id_comissao_tipo) "
    "         as ds_comissaotipo "
    "  from dbo.comissao_acordada c "
    " where c.nr_nd = :nr_nd and c.grp_emp = :grp_emp and c.comissao_ref = :comissao_ref");

// Blank ids return at once without a query. acompanhaNomes takes an empty result to mean that
// there is no name to show.
QString nomeCliente(const QString& cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return {};
    return ConsultaValor(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {cnpj.trimmed()}).toString();
}

}  // namespace

// The order matters: the SQL and procedure are set before FormCreate, and montaTela runs before
// the state calls, which dereference the edits, the radio group and Lote.
TFCadComissaoAcordada::TFCadComissaoAcordada(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadComissaoAcordada"));
    setWindowTitle(QStringLiteral("Cadastro Comissão Acordada"));
    Qry->setSql(kSelect);
    Stored->setProcedureName(QStringLiteral("STORED_IAE_COMISSAO_ACORDADA"));
    montaTela();
    // The two return parameters follow the order of the first two parameters of kSelect, ND and
    // then group. The operation is not among them, which is why GravarClick reopens the record
    // itself through abreAcordo.
    SetVar({.nivel2 = "SAC",
            .nivel3 = "Comissão Acordada",
            .nivel4 = "Comissão Acordada",
            .paramRetorno1 = "@RET_NR_ND",
            .paramRetorno2 = "@RET_GRP_EMP",
            .chaveSimples = false});
    FormCreate();
    DBRGr_TipoChange();
    Lote->RestauraEstado();
    BotoesFCadComissaoAcordado();
}

// Builds the three tabs and wires their events. Controls handed over through .pronto must exist
// before the DeclaraCampos call that places them, so the radio group, the two "..." buttons and
// the inner tab widget are created first.
void TFCadComissaoAcordada::montaTela()
{
    auto* layout = new QVBoxLayout;
    pgPrincipal = new QTabWidget(Painel);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    TabCadastro = CriaAba(pgPrincipal, QStringLiteral("TabCadastro"), QStringLiteral("Cadastro"));
    TabAlteracoes = CriaAba(pgPrincipal, QStringLiteral("TabAlteracoes"), QStringLiteral("Alterações"));
    TabLote = CriaAba(pgPrincipal, QStringLiteral("TabLote"), QStringLiteral("Lançamento em Lote"));
    if (Painel->layout())
        Painel->layout()->addWidget(pgPrincipal);
    else {
        layout->addWidget(pgPrincipal);
        Painel->setLayout(layout);
    }

    DBRGr_Tipo = new korv::ui::DBRadioGroup(QStringLiteral("Operação"), TabCadastro);
    DBRGr_Tipo->setObjectName(QStringLiteral("DBRGr_Tipo"));
    DBRGr_Tipo->setItems({QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Ambos")},
                         {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("A")});
    DBRGr_Tipo->bind(ds, QStringLiteral("COMISSAO_REF"));
    m_tipo = new QPushButton(QStringLiteral("..."), TabCadastro);
    m_tipo->setObjectName(QStringLiteral("SB_PesqTipoComissao"));
    m_banco = new QPushButton(QStringLiteral("..."), TabCadastro);
    m_banco->setObjectName(QStringLiteral("SB_PesqBanco"));

    pgCadastro = new QTabWidget(TabCadastro);
    pgCadastro->setObjectName(QStringLiteral("pgCadastro"));
    QWidget* justificativa = CriaAba(pgCadastro, QStringLiteral("TabJustificativa"), QStringLiteral("Justificativa"));
    QWidget* terceiro = CriaAba(pgCadastro, QStringLiteral("TabTerceiro"), QStringLiteral("Dados de Terceiro"));
    DeclaraCampos({{{.campo = "COMENTARIOS", .rotulo = "", .tipo = TipoCampo::Memo, .nome = "DBMemo_Comentarios"}}},
                  justificativa);
    // The account fields belong to the agreement's own row, except NOME_BANCO, which is looked up
    // from ID_BANCO_FEBRABAN and is therefore read-only here; BancoClick fills it.
    DeclaraCampos({{{.campo = "NOME_BANCO", .rotulo = "Banco", .tipo = TipoCampo::Leitura, .colunas = 2},
                    {.campo = "BANCO_BOTAO", .rotulo = "", .pronto = m_banco},
                    {.campo = "CD_AGENCIA", .rotulo = "Agência", .largura = 8},
                    {.campo = "CD_CONTA", .rotulo = "Conta Corrente", .largura = 12}},
                   {{.campo = "CD_CPF_CNPJ_CONTA", .rotulo = "CNPJ/CPF", .largura = 15, .pesquisa = "TFPesqComplexaCliente"},
                    {.campo = "DS_PESSOA_CONTA", .rotulo = "Favorecido", .tipo = TipoCampo::Misto, .colunas = 3}}},
                  terceiro);

    DeclaraCampos(
        {
            {{.campo = "GRP_EMP", .rotulo = "Grupo", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DbEdt_Grupo",
              .largura = 5, .pesquisa = "TFPesqSimplesGrupoEmpresa"},
             {.campo = "NR_ND", .rotulo = "Número ND", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DbEdt_NrNd",
              .largura = 9},
             {.campo = "COMISSAO_REF", .rotulo = "", .pronto = DBRGr_Tipo},
             {.campo = "DATA_SERVICO", .rotulo = "Data Serviço", .obrigatorio = true, .largura = 16}},
            {{.campo = "REM_CNPJ", .rotulo = "Rementente", .obrigatorio = true, .largura = 15, .pesquisa = "TFPesqComplexaCliente"},
             {.campo = "NOME_REMETENTE", .rotulo = "", .tipo = TipoCampo::Leitura, .colunas = 3}},
            {{.campo = "DEST_CNPJ", .rotulo = "Destinatário", .obrigatorio = true, .largura = 15,
              .pesquisa = "TFPesqComplexaCliente"},
             {.campo = "NOME_DESTINATARIO", .rotulo = "", .tipo = TipoCampo::Leitura, .colunas = 3}},
            {{.campo = "PAG_CNPJ", .rotulo = "Pagador do Frete", .largura = 15, .pesquisa = "TFPesqComplexaCliente"},
             {.campo = "NOME_PAGADOR", .rotulo = "", .tipo = TipoCampo::Leitura, .colunas = 3}},
            {{.campo = "SIG_AGENTE", .rotulo = "Agente", .largura = 4, .pesquisa = "TFPesqSimplesAgente"},
             {.campo = "GRUPO_COLETA", .rotulo = "Grupo Col.", .tipo = TipoCampo::Numero, .largura = 5,
              .pesquisa = "TFPesqSimplesGrupoEmpresa"},
             {.campo = "NUMERO_COLETA", .rotulo = "Número da Coleta", .tipo = TipoCampo::Numero, .largura = 9},
             {.campo = "PESO", .rotulo = "Peso", .tipo = TipoCampo::Numero, .largura = 9}},
            {{.campo = "VALOR_ACORDADO", .rotulo = "Vl.Acordado", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 12},
             {.campo = "VALOR_DESCONTO", .rotulo = "Descontos", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 12},
             {.campo = "VALORSERVICO", .rotulo = "Vl.Serviço", .tipo = TipoCampo::Leitura, .largura = 12},
             {.campo = "VALOR_SEDEX", .rotulo = "Vl.Sedex", .tipo = TipoCampo::Numero, .largura = 12}},
            {{.campo = "DS_COMISSAOTIPO", .rotulo = "Tipo de Comissão", .tipo = TipoCampo::Leitura, .colunas = 2},
             {.campo = "TIPO_BOTAO", .rotulo = "", .pronto = m_tipo},
             {.campo = "CANCELAR_PAGTO", .rotulo = "Cancelar Pagamento", .tipo = TipoCampo::Marca},
             {.campo = "AVISTA", .rotulo = "Pgto à vista", .tipo = TipoCampo::Marca}},
            {{.campo = "CMCALC", .rotulo = "Cálculo", .tipo = TipoCampo::Leitura, .colunas = 4}},
            {{.campo = "PG_CADASTRO", .rotulo = "", .colunas = 4, .pronto = pgCadastro}},
            {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
             {.campo = "DT_ALTERACAO", .rotulo = "Data Alteração", .tipo = TipoCampo::Leitura}},
        },
        TabCadastro);

    // Created here but not opened: abreAlteracoes supplies the ND, group and operation, in the
    // order of the SQL, when the history tab is shown.
    QryAlteracoes = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select * from dbo.stored_fk_comissao_acordada_alteracoes(:nd, :grupo, :ref)"), this);
    QryAlteracoes->setObjectName(QStringLiteral("QryAlteracoes"));
    auto* historico = new QVBoxLayout(TabAlteracoes);
    GrdAlteracoes = CriaGradeLista(TabAlteracoes, QStringLiteral("GrdAlteracoes"), QryAlteracoes,
                                   {{.fieldName = "DT_HORA", .title = "Data/Hora"},
                                    {.fieldName = "USUARIO", .title = "Usuário"},
                                    {.fieldName = "ACAO", .title = "Ação"},
                                    {.fieldName = "CAMPO", .title = "Campo"},
                                    {.fieldName = "VALOR_ANTERIOR", .title = "Valor Anterior"},
                                    {.fieldName = "VALOR_NOVO", .title = "Valor Novo"}});
    historico->addWidget(GrdAlteracoes);

    auto* lote = new QVBoxLayout(TabLote);
    lote->setContentsMargins(0, 0, 0, 0);
    Lote = new TFCadComissaoAcordadaLote(TabLote);
    // Qt::Widget makes the form an ordinary child that sits in the tab's layout instead of a
    // window of its own. Changing window flags hides a widget in Qt, so show() has to come
    // afterwards.
    Lote->setWindowFlags(Qt::Widget);
    lote->addWidget(Lote);
    Lote->show();

    acompanhaNomes();
    // A cancelled company-group lookup keeps the group typed before.
    for (const char* grupo : {"GRP_EMP", "GRUPO_COLETA"})
        if (auto* botao = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_") + QLatin1String(grupo))) {
            // The handlers already on the button are removed first; otherwise they would run
            // beside the new one and could still overwrite the group. This has to come after
            // DeclaraCampos, since a button that is not found is skipped.
            QObject::disconnect(botao, &QAbstractButton::clicked, nullptr, nullptr);
            const QString campo = QLatin1String(grupo);
            // The field name is captured by value because the loop variable is gone when the click
            // arrives. A choice of "7" writes 7, and a blank answer leaves the field alone.
            AoClicar(botao, this, [this, campo] {
                const QString escolhido = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
                if (!escolhido.isEmpty())
                    Qry->fieldByName(campo).setValue(escolhido.toInt());
            });
        }
    AoClicar(m_tipo, this, [this] { TipoComissaoClick(); });
    AoClicar(m_banco, this, [this] { BancoClick(); });
    // A new operation changes both which pick-up controls are enabled and which agent competes for
    // the ND, so the state is refreshed and the ND's data fetched again.
    connect(DBRGr_Tipo, &korv::ui::DBRadioGroup::itemClicked, this, [this] {
        ExecutaAcao(this, [this] {
            DBRGr_TipoChange();
            CarregaDadosND();
        });
    });
    AoSair(Edit(QStringLiteral("NR_ND")), this, [this] { CarregaDadosND(); });
    // The history is queried when its tab comes to the front, so each visit reads it afresh for
    // the record then open, and moving between records on the first tab costs no extra query.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        if (pgPrincipal->currentWidget() == TabAlteracoes)
            abreAlteracoes();
    });
}

// The names beside the tax ids, the bank and the type follow their codes whatever changes them.
void TFCadComissaoAcordada::acompanhaNomes()
{
    // Changes outside an edit are ignored, as the names of an opened record already come from
    // kSelect. Writing a name may raise the signal again, but the name fields match none of the
    // branches, so it ends there.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || !EmEdicao(*Qry))
            return;
        const QString nome = campo->name().toUpper();
        const auto poe = [this](const char* alvo, const QString& valor) {
            Qry->fieldByName(QLatin1String(alvo)).setValue(valor);
        };
        if (nome == QLatin1String("REM_CNPJ"))
            poe("NOME_REMETENTE", nomeCliente(campo->asString()));
        else if (nome == QLatin1String("DEST_CNPJ"))
            poe("NOME_DESTINATARIO", nomeCliente(campo->asString()));
        else if (nome == QLatin1String("PAG_CNPJ"))
            poe("NOME_PAGADOR", nomeCliente(campo->asString()));
        else if (nome == QLatin1String("CD_CPF_CNPJ_CONTA")) {
            // Unlike the three names above, DS_PESSOA_CONTA is a column of the agreement itself. A
            // tax id with no client name sets it to null rather than to empty text, and a new tax
            // id replaces a payee typed before.
            const QString favorecido = nomeCliente(campo->asString());
            Qry->fieldByName(QStringLiteral("DS_PESSOA_CONTA"))
                .setValue(favorecido.isEmpty() ? korv::db::Variant() : korv::db::Variant(favorecido));
        }
    });
}

// The base class goes first and the exceptions follow. igualaAoRemetente needs the sender's new
// state, and DBRGr_TipoChange needs the ND state that igualaAoRemetente has just set, so these two
// must stay last and in this order.
void TFCadComissaoAcordada::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    m_tipo->setEnabled(habilitado);
    m_banco->setEnabled(habilitado);
    // The history stays usable outside an edit, so that it can be scrolled and read.
    GrdAlteracoes->setEnabled(true);
    // The batch form has a record of its own, so its state comes from its own dataset and not from
    // habilitado. Lote is null until the end of montaTela, hence the test.
    if (Lote)
        Lote->RestauraEstado();
    igualaAoRemetente();
    DBRGr_TipoChange();
}

// The ND and pick-up numbers take the sender's look and state.
void TFCadComissaoAcordada::igualaAoRemetente()
{
    // Copies just the read-only flag. With REM_CNPJ writable, the three edits become writable too,
    // even an ND that AlterarClick had locked, so callers must mind when they use this.
    for (const char* campo : {"NR_ND", "GRUPO_COLETA", "NUMERO_COLETA"})
        if (auto* e = Edit(QLatin1String(campo)))
            e->setReadOnly(Edit(QStringLiteral("REM_CNPJ"))->isReadOnly());
}

void TFCadComissaoAcordada::BotoesFCadComissaoAcordado()
{
    Botoes();
    // Skipped during an edit, because copying the sender's writable state would unlock the ND
    // number of a saved agreement.
    if (!EmEdicao(*Qry))
        igualaAoRemetente();
}

// Enables or disables the pick-up group and number; their values are not touched.
void TFCadComissaoAcordada::DBRGr_TipoChange()
{
    // Three conditions must hold: operation "C", a record in edit and a writable ND. A new
    // agreement with "C" has the pick-up controls on, and choosing "E" or "A" turns them off. For
    // a saved agreement under change they stay off even with "C", because its ND is locked.
    const bool coleta = CampoAtual(*Qry, QStringLiteral("COMISSAO_REF")) == QLatin1String("C") && EmEdicao(*Qry) &&
                        !Edit(QStringLiteral("NR_ND"))->isReadOnly();
    for (const char* campo : {"GRUPO_COLETA", "NUMERO_COLETA"}) {
        if (QWidget* c = Controle(QLatin1String(campo)))
            c->setEnabled(coleta);
        if (QLabel* r = Rotulo(QLatin1String(campo)))
            r->setEnabled(coleta);
    }
    // The group's lookup button is a widget apart from the edit, so it has to be switched
    // separately; left enabled, it could still write GRUPO_COLETA.
    if (auto* grupo = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_GRUPO_COLETA")))
        grupo->setEnabled(coleta);
}

// The defaults are written after the base call so that they land in the new record. Operation "C"
// makes DBRGr_TipoChange offer the pick-up fields, and the discount of 0 satisfies the
// required-field check in GravarClick when nothing is deducted.
void TFCadComissaoAcordada::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("CANCELAR_PAGTO")).setValue(false);
    Qry->fieldByName(QStringLiteral("AVISTA")).setValue(false);
    Qry->fieldByName(QStringLiteral("GRP_EMP")).setValue(GrupoEmpresaLogado);
    Qry->fieldByName(QStringLiteral("COMISSAO_REF")).setValue(QStringLiteral("C"));
    Qry->fieldByName(QStringLiteral("VALOR_DESCONTO")).setValue(0);
    DBRGr_TipoChange();
}

// The locks go on after the base call. A later HabilitaCampos(true) would give the ND number the
// sender's state again and so undo its lock.
void TFCadComissaoAcordada::AlterarClick()
{
    TFCadModel::AlterarClick();
    // The key (group, ND and operation) is fixed once the agreement is saved.
    Edit(QStringLiteral("GRP_EMP"))->setReadOnly(true);
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_GRP_EMP")))
        b->setEnabled(false);
    Edit(QStringLiteral("NR_ND"))->setReadOnly(true);
    DBRGr_Tipo->setEnabled(false);
    // Has to follow the ND lock, which it reads: the pick-up group and number end up disabled.
    DBRGr_TipoChange();
}

void TFCadComissaoAcordada::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Lifts the lock AlterarClick put on the operation; without this a new agreement started next
    // could not choose one.
    DBRGr_Tipo->setEnabled(true);
    BotoesFCadComissaoAcordado();
    DBRGr_TipoChange();
}

// Runs when the ND edit is left and when an operation is clicked. It does nothing outside an edit
// or while the ND or the group is blank, so the two can be filled in either order.
void TFCadComissaoAcordada::CarregaDadosND()
{
    if (!EmEdicao(*Qry))
        return;
    const QString nd = CampoAtual(*Qry, QStringLiteral("NR_ND")).trimmed();
    const QString grupo = CampoAtual(*Qry, QStringLiteral("GRP_EMP")).trimmed();
    if (nd.isEmpty() || grupo.isEmpty())
        return;
    QueryPtr dados = ExecutaSql(QStringLiteral("select * from dbo.comissao_acordada_dados_nd(:g, :n)"), {grupo.toInt(), nd.toInt()});
    // An ND that is not found leaves the record as typed, and no message is shown.
    if (dados->isEmpty())
        return;
    const auto copia = [&](const char* destino, const char* origem) {
        Qry->fieldByName(QLatin1String(destino)).setValue(dados->fieldByName(QLatin1String(origem)).value());
    };
    // Each tax id is copied before its name. Setting the id can trigger the lookup in
    // acompanhaNomes, and the name from the ND's row, written afterwards, is the one that stays.
    // What was typed in these fields is replaced.
    copia("DEST_CNPJ", "DEST_COD_CNPJ_CPF");
    copia("NOME_DESTINATARIO", "DEST_NOME");
    copia("REM_CNPJ", "REM_COD_CNPJ_CPF");
    copia("NOME_REMETENTE", "REM_NOME");
    copia("DATA_SERVICO", "DATA_EMISSAO");
    copia("PAG_CNPJ", "TER_COD_CNPJ_CPF");
    copia("NOME_PAGADOR", "TER_NOME");
    copia("PESO", "QUANT_TOT_PESOREAL");
    copia("GRUPO_COLETA", "COD_GRUPOEMPRESA_COLETA");
    copia("NUMERO_COLETA", "COD_COLETA");
    // The agent depends on the operation: "C" takes COMPORIG, while "E" and "A" both take
    // COMPDEST. This is why a click on the operation has to repeat the query.
    copia("SIG_AGENTE", CampoAtual(*Qry, QStringLiteral("COMISSAO_REF")) == QLatin1String("C") ? "COMPORIG" : "COMPDEST");
}

// Checks the required fields, saves, and reopens the agreement by its full key. The check is for
// blank text, so a discount of 0 passes. The exception ends the method before anything is saved.
void TFCadComissaoAcordada::GravarClick()
{
    for (const char* campo : {"GRP_EMP", "NR_ND", "DATA_SERVICO", "REM_CNPJ", "DEST_CNPJ", "VALOR_ACORDADO", "VALOR_DESCONTO",
                              "COMISSAO_REF"})
        if (CampoAtual(*Qry, QLatin1String(campo)).trimmed().isEmpty()) {
            MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
            throw korv::db::Abort();
        }
    // The key is copied to local strings before the save, since abreAcordo closes the dataset that
    // holds it.
    const QString nd = CampoAtual(*Qry, QStringLiteral("NR_ND")), grupo = CampoAtual(*Qry, QStringLiteral("GRP_EMP")),
                  ref = CampoAtual(*Qry, QStringLiteral("COMISSAO_REF"));
    TFCadModel::GravarClick();
    // Reading the row again also refreshes what the database works out, such as VALORSERVICO, and
    // the names.
    abreAcordo(nd, grupo, ref);
    DBRGr_Tipo->setEnabled(true);
    BotoesFCadComissaoAcordado();
    // The button state was set just above; a disabled button cannot take the focus.
    if (Incluir->isEnabled())
        Incluir->setFocus();
    DBRGr_TipoChange();
}

// The kit opens a record by two keys; the operation is the agreement's third.
void TFCadComissaoAcordada::abreAcordo(const QString& nd, const QString& grupo, const QString& ref)
{
    // Ends a pending edit before the dataset is closed; changes not yet saved are dropped. The
    // values below go in the order of the parameters in kSelect: ND, group, operation.
    CancelaEdicao(*Qry);
    Qry->close();
    Qry->setParamValues({nd.trimmed().toInt(), grupo.trimmed().toInt(), ref.trimmed()});
    Qry->open();
}

// The dialog answers through the global lookup registers: 1 holds the ND, 2 the group and 4 the
// operation. They are cleared first, so that values left by an earlier lookup cannot pass for an
// answer. If one of the three is blank, the current record stays open.
void TFCadComissaoAcordada::PesquisarClick()
{
    TFPeqComissaoAcordada pesquisa(this);
    pesquisa.EdtGrupo->setText(QString::number(GrupoEmpresaLogado));
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    RetornoPesquisa4.clear();
    korv::ui::DialogHost::exec(pesquisa);
    if (!RetornoPesquisa1.trimmed().isEmpty() && !RetornoPesquisa2.trimmed().isEmpty() && !RetornoPesquisa4.trimmed().isEmpty())
        abreAcordo(RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa4);
    BotoesFCadComissaoAcordado();
    DBRGr_TipoChange();
}

void TFCadComissaoAcordada::abreAlteracoes()
{
    // Closed before the tests, so that with no agreement open the grid is empty instead of showing
    // the history of the previous one.
    QryAlteracoes->close();
    const QString nd = CampoAtual(*Qry, QStringLiteral("NR_ND"));
    if (!Qry->isActive() || Qry->isEmpty() || nd.isEmpty())
        return;
    QryAlteracoes->setParamValues({nd.toInt(), CampoAtual(*Qry, QStringLiteral("GRP_EMP")).toInt(),
                                   CampoAtual(*Qry, QStringLiteral("COMISSAO_REF"))});
    QryAlteracoes->open();
}

// Shares its helper with the batch form, but the column is spelt differently: ID_COMISSAO_TIPO
// here, ID_COMISSAOTIPO there.
void TFCadComissaoAcordada::TipoComissaoClick()
{
    EscolheTipoComissaoNoRegistro(this, *Qry, QStringLiteral("ID_COMISSAO_TIPO"));
}

void TFCadComissaoAcordada::BancoClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Bancos");
    pesquisa.config.tabela = QStringLiteral("VIEW_BANCO_FEBRABAN");
    pesquisa.config.colunas = QStringLiteral("COD_COMPENSACAO AS [Código], NOME as [Nome do Banco], ID  ");
    pesquisa.config.campos = QStringLiteral("COD_COMPENSACAO, NOME");
    pesquisa.config.campoChave = QStringLiteral("COD_COMPENSACAO");
    pesquisa.config.ordem = QStringLiteral("NOME");
    // These must match column titles in colunas. The first comes back as the result of the call,
    // the bank's ID, and the second in RetornoPesquisa2, the name. The user searches by
    // COD_COMPENSACAO or name, but the record stores the ID.
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Nome do Banco");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Nome do Banco")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    if (id.isEmpty()) {
        Qry->fieldByName(QStringLiteral("ID_BANCO_FEBRABAN")).setValue(korv::db::Variant());
        return;
    }
    Qry->fieldByName(QStringLiteral("ID_BANCO_FEBRABAN")).setValue(id.toInt());
    Qry->fieldByName(QStringLiteral("NOME_BANCO")).setValue(RetornoPesquisa2.trimmed());
}
