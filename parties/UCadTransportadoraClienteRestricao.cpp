/*
 * Edits the client restrictions of one carrier and, beside them, a separate list of restricted
 * services. CarregaRestricaoCliente keeps the carrier code in m_sigla, and the two lists are
 * opened from it. A client restriction is edited in Qry and goes through the base class buttons,
 * after which everything is loaded again. A service restriction bypasses that edit: gravaServico
 * calls its own database function at once and reopens QryServicos. The routes hang on the
 * restriction that is current in Qry.
 */
#include "parties/UCadTransportadoraClienteRestricao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"

// The rule combo and the grid are created before DeclaraCampos, which takes them ready made
// through .pronto, and montaTrechos and montaServicos run while its argument is being built. Keep
// FormCreate after all of them: HabilitaCampos uses cbbRegra and EdtCnpjServico, whose pointers
// have no initial value in the class.
TFCadTransportadoraClienteRestricao::TFCadTransportadoraClienteRestricao(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTransportadoraClienteRestricao"));
    setWindowTitle(QStringLiteral("Cadastro de Restrição de Transportadora por Cliente"));
    // NOME and the rule description come from the joined tables, not from the restriction itself.
    // The id in the ordering keeps several restrictions of one client in a stable sequence.
    Qry->setSql(QStringLiteral(
        "select r.id_transportadora_cliente_restricao, r.sig_transportadora, r.cnpj_pagador, "
        "r.id_cliente_comprovante_regra, c.nome, g.ds_cliente_comprovante_regra "
        "from dbo.transportadora_cliente_restricao r "
        "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cnpj_pagador "
        "left join dbo.cliente_comprovantes_regra g on g.id_cliente_comprovante_regra = r.id_cliente_comprovante_regra "
        "where r.sig_transportadora = :sig_transportadora order by r.cnpj_pagador, r.id_transportadora_cliente_restricao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_CLIENTE_RESTRICAO"));
    cbbRegra = new QComboBox(Painel);
    cbbRegra->setObjectName(QStringLiteral("cbbRegra"));
    GradeCNPJ = CriaGradeLista(Painel, QStringLiteral("DBGridCNPJ"), ds,
                               {{"CNPJ_PAGADOR", "CNPJ / CPF"},
                                {"NOME", "Razão Social"},
                                {"DS_CLIENTE_COMPROVANTE_REGRA", "Aplicar quando"}});
    DeclaraCampos({
        {{.campo = "CNPJ_PAGADOR", .rotulo = "CNPJ / CPF", .tipo = TipoCampo::Leitura, .obrigatorio = true,
          .nome = "DbEdt_CnpjPagador", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
         {.campo = "NOME", .rotulo = "Razão Social", .tipo = TipoCampo::Leitura, .nome = "DbEdt_NomeCliente", .colunas = 2},
         {.campo = "REGRA", .rotulo = "Regra para aplicação", .colunas = 2, .pronto = cbbRegra}},
        {{.campo = "LISTA", .colunas = 3, .pronto = GradeCNPJ}, {.campo = "TRECHOS", .colunas = 2, .pronto = montaTrechos()}},
        {{.campo = "SERVICOS", .colunas = 5, .pronto = montaServicos()}},
    });
    // Fills in the client name while a restriction is being inserted, as the join gives it only
    // for rows read from the database. A change without a field is ignored, and so is the write to
    // NOME made here, because only CNPJ_PAGADOR passes the name test.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || Qry->state() != korv::db::DatasetState::Insert ||
            campo->name().compare(QLatin1String("CNPJ_PAGADOR"), Qt::CaseInsensitive) != 0)
            return;
        const korv::db::Variant nome = Qry->connection()->queryValue(
            QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {campo->asString()});
        // With no client found, the name is emptied, so that the one of a CNPJ chosen earlier does
        // not stay beside the new number.
        if (korv::db::isNullValue(nome))
            Qry->fieldByName(QStringLiteral("NOME")).clear();
        else
            Qry->fieldByName(QStringLiteral("NOME")).setValue(nome);
    });
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Transportadora", .paramRetorno1 = "@RET_SIG_TRANSPORTADORA"});
    FormCreate();
    preencheRegras();
    Pesquisar->setVisible(false);
    Sair->setVisible(false);
}

// The routes of the restriction selected, each chosen with the airport-code lookup.
QWidget* TFCadTransportadoraClienteRestricao::montaTrechos()
{
    auto* caixa = new QGroupBox(QStringLiteral("Restrições por Trecho"), Painel);
    caixa->setObjectName(QStringLiteral("GB_Trechos"));
    // The list is tied to the restriction by its id, which is both the :id of the query and the
    // link to the master row. Origin and destination can be filled in only when a route is added.
    Trechos = new TListaDetalhe(
        this,
        {.sufixo = "Trecho",
         .sql = "select id_transportadora_cliente_restricao, sig_origem, sig_destino, usuario, dt_inclusao "
                "from dbo.transportadora_cliente_restricao_trecho "
                "where id_transportadora_cliente_restricao = :id order by sig_origem, sig_destino",
         .procedimento = "STORED_IAE_TRANSPORTADORA_CLIENTE_RESTRICAO_TRECHO",
         .ligacoes = {{"ID_TRANSPORTADORA_CLIENTE_RESTRICAO", "ID_TRANSPORTADORA_CLIENTE_RESTRICAO"}},
         .chaveMestre = "ID_TRANSPORTADORA_CLIENTE_RESTRICAO",
         .campoLinha = "SIG_ORIGEM",
         .colunas = {{"SIG_ORIGEM", "Origem"}, {"SIG_DESTINO", "Destino"}},
         .campos = {{{.campo = "SIG_ORIGEM", .rotulo = "Origem", .nome = "Edt_Origem", .largura = 4,
                      .pesquisa = "TFPesqSimplesSiglaAerea"},
                     {.campo = "SIG_DESTINO", .rotulo = "Destino", .nome = "Edt_Destino", .largura = 4,
                      .pesquisa = "TFPesqSimplesSiglaAerea"}}},
         .soNaInclusao = {"SIG_ORIGEM", "SIG_DESTINO"},
         .perguntaExclusao = {}},
        caixa);
    // Both fields of a route are fixed once it is added, so an edit would have nothing to change;
    // a different route means deleting and adding.
    Trechos->Alterar->setVisible(false);
    (new QVBoxLayout(caixa))->addWidget(Trechos);
    return caixa;
}

// The services of clients the carrier must not carry: they follow the carrier, not the edit.
QWidget* TFCadTransportadoraClienteRestricao::montaServicos()
{
    auto* caixa = new QGroupBox(QStringLiteral("Restrições por Serviço"), Painel);
    caixa->setObjectName(QStringLiteral("GB_Servicos"));
    auto* grade = new QGridLayout(caixa);
    EdtCnpjServico = new QLineEdit(caixa);
    EdtCnpjServico->setObjectName(QStringLiteral("EdtCnpjServico"));
    // The CNPJ is not typed: it comes from the lookup, which also loads the services belonging to
    // that client. Typing here would let the two drift apart.
    EdtCnpjServico->setReadOnly(true);
    EdtCnpjServico->setMaximumWidth(130);
    QAbstractButton* pesquisa =
        CriaBotaoPesquisa(caixa, QStringLiteral("SB_PesqCnpjServico"), QStringLiteral("Pesquisa de Cliente"));
    cbbServico = new QComboBox(caixa);
    cbbServico->setObjectName(QStringLiteral("cbbServico"));
    cbbServico->setMinimumWidth(260);
    ADICIONA2 = new QPushButton(QStringLiteral("Adicionar"), caixa);
    ADICIONA2->setObjectName(QStringLiteral("ADICIONA2"));
    EXCLUIR2 = new QPushButton(QStringLiteral("Excluir"), caixa);
    EXCLUIR2->setObjectName(QStringLiteral("EXCLUIR2"));
    grade->addWidget(CriaRotulo(caixa, QStringLiteral("Lbl_CnpjServico"), QStringLiteral("CNPJ / CPF")), 0, 0);
    grade->addWidget(CriaRotulo(caixa, QStringLiteral("Lbl_Servico"), QStringLiteral("Serviço")), 0, 2);
    grade->addWidget(EdtCnpjServico, 1, 0);
    grade->addWidget(pesquisa, 1, 1);
    grade->addWidget(cbbServico, 1, 2);
    grade->addWidget(ADICIONA2, 1, 3);
    grade->addWidget(EXCLUIR2, 1, 4);
    // A dataset apart from Qry, though on the same connection, so reopening it does not disturb a
    // restriction being edited. It stays closed until abreServicos has a carrier code.
    QryServicos = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select * from dbo.gettransportadoraclienterestricaoservico(:sig_transportadora)"), this);
    QryServicos->setObjectName(QStringLiteral("QryServicos"));
    // The grid leaves out ID_SEQ, but ExcluiServicoClick reads it from the current row, so the
    // database function has to go on returning it.
    GradeServicos = CriaGradeLista(caixa, QStringLiteral("DBGridServicos"), QryServicos,
                                   {{.fieldName = QStringLiteral("CNPJ_PAGADOR"), .title = QStringLiteral("CNPJ / CPF")},
                                    {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Razão Social")},
                                    {.fieldName = QStringLiteral("ID_SERVICO"), .title = QStringLiteral("Id. Serviço")}});
    grade->addWidget(GradeServicos, 2, 0, 1, 5);
    AoClicar(pesquisa, this, [this] { PesquisaClienteServicoClick(); });
    AoClicar(ADICIONA2, this, [this] { AdicionaServicoClick(); });
    AoClicar(EXCLUIR2, this, [this] { ExcluiServicoClick(); });
    return caixa;
}

// Closes before looking at the code, so that an empty m_sigla leaves no rows of the previous
// carrier on screen. The dataset is then inactive, a state ExcluiServicoClick tests for.
void TFCadTransportadoraClienteRestricao::abreServicos()
{
    QryServicos->close();
    if (m_sigla.isEmpty())
        return;
    QryServicos->setParamValues({m_sigla});
    QryServicos->open();
}

// Replaces both the client and the services offered. An empty answer from the lookup leaves the
// two inputs blank, as the old services would belong to another client.
void TFCadTransportadoraClienteRestricao::PesquisaClienteServicoClick()
{
    EdtCnpjServico->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
    cbbServico->clear();
    if (EdtCnpjServico->text().isEmpty())
        return;
    // Each item is built as number, " - ", description, and AdicionaServicoClick takes the number
    // back out of that text. The two must change together. Inactive services are not offered.
    korv::db::Dataset servicos(Qry->connection(),
                               QStringLiteral("select id_servico || ' - ' || ds_servico from dbo.servico "
                                              "where cd_cnpj_cpf = :c and not inativo order by ds_servico"));
    servicos.setParamValues({EdtCnpjServico->text()});
    servicos.open();
    for (servicos.first(); !servicos.eof(); servicos.next())
        cbbServico->addItem(servicos.field(0).asString());
    // A combo box selects its first item when it is filled from empty; this undoes it, so that a
    // service counts as chosen only when the user picks one.
    cbbServico->setCurrentIndex(-1);
}

// Without a client nothing is recorded, but the inputs are still cleared. For an item "37 -
// Entrega - Expressa" the service sent is 37: a further " - " in the description does no harm,
// since only the first part is taken.
void TFCadTransportadoraClienteRestricao::AdicionaServicoClick()
{
    if (!EdtCnpjServico->text().trimmed().isEmpty()) {
        // The service of the item chosen: the number before its first " - "; none chosen is 0.
        const int servico = cbbServico->currentIndex() < 0
                                ? 0
                                : cbbServico->currentText().section(QStringLiteral(" - "), 0, 0).trimmed().toInt();
        // The sequence is 0 because the row does not exist yet. This call must come before the
        // clearing below, as gravaServico reads the CNPJ from EdtCnpjServico itself.
        gravaServico(QStringLiteral("I"), 0, servico);
    }
    cbbServico->clear();
    EdtCnpjServico->clear();
}

// Works on the current row of the services list. The isActive test covers the list left closed for
// want of a carrier, where there are no fields to read.
void TFCadTransportadoraClienteRestricao::ExcluiServicoClick()
{
    if (!QryServicos->isActive() || QryServicos->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Selecione um registro para excluir!"), MB_ICONERROR);
        return;
    }
    gravaServico(QStringLiteral("E"), QryServicos->fieldByName(QStringLiteral("ID_SEQ")).asInteger(),
                 QryServicos->fieldByName(QStringLiteral("ID_SERVICO")).asInteger());
}

// Common path for adding ("I") and deleting ("E"). On deletion the client is the one of the
// current row, not the one in the input, which may be blank or hold another client chosen for an
// addition.
void TFCadTransportadoraClienteRestricao::gravaServico(const QString& tipo, int idSeq, int idServico)
{
    const QString cnpj = tipo == QLatin1String("E") ? QryServicos->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString()
                                                    : EdtCnpjServico->text().trimmed();
    try {
        // The function does the change and answers with a text for the user. The casts give both
        // numbers the integer type in the call, however the parameters are bound.
        const korv::db::Variant mensagem = Qry->connection()->queryValue(
            QStringLiteral("select retmsg from dbo.stored_iae_transportadora_cliente_restricao_servico(:t, "
                           "cast(:seq as integer), :sig, :cnpj, cast(:servico as integer))"),
            {tipo, idSeq, m_sigla, cnpj, idServico});
        // A null or blank answer means there is nothing to tell, and no message box is opened.
        const QString texto = korv::db::isNullValue(mensagem) ? QString() : korv::db::valueToString(mensagem).trimmed();
        if (!texto.isEmpty())
            MensagemSistema(this, texto, MB_ICONINFORMATION);
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
    }
    // Runs after a database error too, so the list shows what is really stored and not what was
    // attempted.
    abreServicos();
}

// Only the rules 0, 1, 2 and 5 can be chosen here. The id travels as the data of the item, which
// GravarClick stores, so the visible text can change freely. The first item is the lowest id,
// thanks to the ordering.
void TFCadTransportadoraClienteRestricao::preencheRegras()
{
    cbbRegra->clear();
    korv::db::Dataset regras(Qry->connection(), QStringLiteral(
        "select id_cliente_comprovante_regra, ds_cliente_comprovante_regra from dbo.cliente_comprovantes_regra "
        "where id_cliente_comprovante_regra in (0, 1, 2, 5) order by id_cliente_comprovante_regra"));
    regras.open();
    for (regras.first(); !regras.eof(); regras.next())
        cbbRegra->addItem(regras.fieldByName(QStringLiteral("DS_CLIENTE_COMPROVANTE_REGRA")).asString() +
                              QStringLiteral(" - ") +
                              regras.fieldByName(QStringLiteral("ID_CLIENTE_COMPROVANTE_REGRA")).asString(),
                          regras.fieldByName(QStringLiteral("ID_CLIENTE_COMPROVANTE_REGRA")).asInteger());
    cbbRegra->setCurrentIndex(0);
}

// Also the way the screen refreshes itself after saving, deleting or cancelling. m_sigla has to be
// set first, because abreServicos reads it.
void TFCadTransportadoraClienteRestricao::CarregaRestricaoCliente(const QString& sigla)
{
    m_sigla = sigla;
    AbreTabelaSimplesPorChave(*Qry, ds, sigla);
    abreServicos();
    Botoes();
}

// The base class goes first, and the exceptions of this screen are then laid over its result; in
// the other order it could undo them.
void TFCadTransportadoraClienteRestricao::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // A saved restriction keeps its client: only the rule is changed.
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    Edit(QStringLiteral("CNPJ_PAGADOR"))->setEnabled(inserindo);
    if (auto* botao = findChild<QWidget*>(QStringLiteral("SB_Pesq_CNPJ_PAGADOR")))
        botao->setEnabled(inserindo);
    cbbRegra->setEnabled(habilitado);
    // The services restricted follow the carrier shown, not the edit of a client restriction.
    if (auto* servicos = findChild<QWidget*>(QStringLiteral("GB_Servicos"))) {
        HabilitaControles(servicos, true);
        // Set again once the whole group has been switched on, to keep the lookup as the only
        // source of the CNPJ.
        EdtCnpjServico->setReadOnly(true);
    }
}

// The carrier has no control on the screen, so its code is put into the new row here, after the
// base class has started the insertion.
void TFCadTransportadoraClienteRestricao::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(m_sigla);
}

// cbbRegra is not bound to the dataset, so its choice must be copied to the field before the base
// class saves. Loading again brings the joined rule description up to date in the list.
void TFCadTransportadoraClienteRestricao::GravarClick()
{
    Qry->fieldByName(QStringLiteral("ID_CLIENTE_COMPROVANTE_REGRA")).setValue(cbbRegra->currentData());
    TFCadModel::GravarClick();
    CarregaRestricaoCliente(m_sigla);
}

void TFCadTransportadoraClienteRestricao::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    CarregaRestricaoCliente(m_sigla);
}

void TFCadTransportadoraClienteRestricao::CancelarClick()
{
    TFCadModel::CancelarClick();
    CarregaRestricaoCliente(m_sigla);
}

// Only Insert and Edit open the fields. While browsing, HabilitaCampos receives false, yet it
// still leaves the services group usable.
void TFCadTransportadoraClienteRestricao::AcompanhaEstado()
{
    const auto estado = Qry->state();
    HabilitaCampos(estado == korv::db::DatasetState::Insert || estado == korv::db::DatasetState::Edit);
    Botoes();
}
