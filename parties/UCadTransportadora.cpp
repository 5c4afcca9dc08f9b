/*
 * Shows one carrier across four tabs and keeps in step with it what the bound fields do not cover.
 * Changes of row or state in Qry run mostraCarrier, which selects the group, opens the type list,
 * sets the tariff buttons and reloads the embedded screens when the sigla differs from
 * m_siglaCarregada. The group combo is not bound to the record: selecionaGrupo sets it from the
 * row and GravarClick copies the choice back. The exceptions screen is created at the first visit
 * to its tab, so Excecao can be null until then.
 */
#include "parties/UCadTransportadora.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "parties/UCadTransportadoraClienteRestricao.h"
#include "parties/UCadTransportadoraConteudo.h"
#include "parties/UCadTransportadoraExcecaoTipoEmbarque.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

namespace {

// Turns a screen into a child of pai, which then owns it. Qt::Widget removes the window flags, so
// the screen is drawn inside the page, and show is needed because setParent hides a widget. The
// parent must already have a layout, since it is used here without a test.
QWidget* embuteTransportadora(QWidget* tela, QWidget* pai)
{
    tela->setParent(pai);
    tela->setWindowFlags(Qt::Widget);
    pai->layout()->addWidget(tela);
    tela->show();
    return tela;
}

QWidget* abaTransportadora(QTabWidget* abas, const QString& nome, const QString& titulo)
{
    auto* pagina = new QWidget(abas);
    pagina->setObjectName(nome);
    // The layout installs itself in the page and belongs to it, so no pointer is kept; later code
    // reaches it through layout().
    new QVBoxLayout(pagina);
    abas->addTab(pagina, titulo);
    return pagina;
}

}  // namespace

TFCadTransportadora::TFCadTransportadora(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTransportadora"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadora"));
    Qry->setSql(QStringLiteral(
        "select sigla, nome, cnpj, insc_est, contacorrente, iata, cod_rntrc, id_grupotransportadora, tipo_transp, "
        "cep, cod_cidade, endereco_log, endereco, endereco_nr, endereco_compl, bairro, fone, contato, email_cle, "
        "qt_digitos_confrete, qt_digitos_confrete_ext, qt_digitos_confrete_requisicao, nome_formulario_awb, "
        "nome_formulario_awb_requisicao, auto_cotar, auto_numerar, consiste_conteudo, tp_agrega_imposto, "
        "tp_calc_imposto_dif, aplica_peso_real_calc_frete, permite_transferencia, vl_declarado_max, vl_maxkg, "
        "vl_maxadv, tp_inativo, carga_prioritaria, prox_numero, exibe_peso_cubado, consiste_nr, dt_inclusao, "
        "ds_usuainclusao, dt_alteracao, ds_usuaalteracao from dbo.transportadora where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA"));
    Stored->setCommandTimeout(0);
    QryTipo = new korv::db::Dataset(this);
    QryTipo->setObjectName(QStringLiteral("Qry_TransportadoraTipo"));

    pgCtrl = new QTabWidget(Painel);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    tsCadastro = abaTransportadora(pgCtrl, QStringLiteral("tsCadastro"), QStringLiteral("Cadastro"));
    tsConteudo = abaTransportadora(pgCtrl, QStringLiteral("tsConteudo"), QStringLiteral("Conteúdo"));
    tsOutrasRestricoes = abaTransportadora(pgCtrl, QStringLiteral("tsOutrasRestricoes"), QStringLiteral("Outras Restrições"));
    tsExcecao = abaTransportadora(pgCtrl, QStringLiteral("tsExcecao"), QStringLiteral("Exceção"));
    // The inactive mark stays outside the tabs and is visible from each of them. The tab control
    // itself is placed as a ready-made field, and the tabs declare their own fields on their own
    // pages.
    DeclaraCampos({
        {{.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca}},
        {{.campo = "ABAS", .pronto = pgCtrl}},
    });
    tsCadastro->layout()->addWidget(montaCadastro());
    Conteudo = new TFCadTransportadoraConteudo();
    embuteTransportadora(Conteudo, tsConteudo);
    tsOutrasRestricoes->layout()->addWidget(montaOutrasRestricoes());

    // Connected after the tabs are built: mostraCarrier uses the combos, the tariff buttons and
    // two of the embedded screens without testing for null.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { mostraCarrier(); });
    connect(Qry, &korv::db::Dataset::scrolled, this, [this] { mostraCarrier(); });
    connect(pgCtrl, &QTabWidget::currentChanged, this,
            [this](int indice) { ExecutaAcao(this, [this, indice] { pgCtrlChange(indice); }); });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Transportadora",
            .paramRetorno1 = "@retornasig",
            .pesquisa = "TFPesqSimplesTransportadora",
            .retornos = {"SIGLA", "NOME", ""}});
    FormCreate();
    // The groups are loaded before mostraCarrier runs below, because selecionaGrupo looks for the
    // record's group among the items of the combo.
    preencheGrupos();
    pgCtrl->setCurrentWidget(tsCadastro);
    mostraCarrier();
}

QWidget* TFCadTransportadora::montaCadastro()
{
    auto* pagina = new QWidget(tsCadastro);
    cbbGrupo = new QComboBox(pagina);
    cbbGrupo->setObjectName(QStringLiteral("cbbGrupo"));
    // Editable, so the text can be something that is not in the list; grupoEscolhido turns such
    // text into 0 and GravarClick refuses it.
    cbbGrupo->setEditable(true);
    cbbTipo = new korv::ui::DBLookupCombo(pagina);
    cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
    // QryTipo is still closed here. mostraCarrier opens it and reloads the combo when there is a
    // carrier to show.
    cbbTipo->setLookup(QryTipo, QStringLiteral("ID_TRANSP_TIPO"), QStringLiteral("DS_TRANSP_TIPO"));
    cbbTipo->bind(ds, QStringLiteral("TIPO_TRANSP"));
    Local = new TEstadoCidade(pagina, *Qry, {.campoCidade = "COD_CIDADE"});
    // Shortens the declaration of the check marks. The label is read as UTF-8 because it carries
    // accents, while the field names are plain ASCII.
    auto marca = [](const char* campo, const char* rotulo) {
        return CampoTela{.campo = QString::fromLatin1(campo), .rotulo = QString::fromUtf8(rotulo),
                         .tipo = TipoCampo::Marca};
    };
    DeclaraCampos(
        {
            {{.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4},
             {.campo = "NOME", .rotulo = "Nome ( Não Abreviar )", .obrigatorio = true, .nome = "DbEdt_Nome",
              .colunas = 3},
             {.campo = "CNPJ", .rotulo = "CNPJ", .tipo = TipoCampo::Numero, .nome = "DbEdt_Cnpj", .largura = 15},
             {.campo = "INSC_EST", .rotulo = "Inscrição Estadual", .nome = "DbEdt_InscEst", .largura = 15}},
            {{.campo = "GRUPO", .rotulo = "Grupo de Transportadora", .colunas = 2,
              .pronto = cbbGrupo},
             {.campo = "TIPO", .rotulo = "Tipo", .pronto = cbbTipo},
             {.campo = "CONTACORRENTE", .rotulo = "Conta Corrente", .nome = "DbEdt_ContaCorrente"},
             {.campo = "IATA", .rotulo = "IATA", .largura = 15},
             {.campo = "COD_RNTRC", .rotulo = "RNTRC", .largura = 8}},
            {{.campo = "CEP", .rotulo = "CEP", .tipo = TipoCampo::Numero, .largura = 9},
             {.campo = "COD_CIDADE", .rotulo = "UF / Cidade", .colunas = 3, .pronto = Local}},
            {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 6},
             {.campo = "ENDERECO", .rotulo = "Endereço", .colunas = 2},
             {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6},
             {.campo = "ENDERECO_COMPL", .rotulo = "Compl.", .largura = 12},
             {.campo = "BAIRRO", .rotulo = "Bairro"}},
            {{.campo = "FONE", .rotulo = "Telefone", .tipo = TipoCampo::Misto},
             {.campo = "CONTATO", .rotulo = "Contato"},
             {.campo = "EMAIL_CLE", .rotulo = "E-mail para notificação de CL-e", .tipo = TipoCampo::Misto,
              .nome = "DbEdt_EmailCle", .colunas = 2}},
            {{.campo = "QT_DIGITOS_CONFRETE", .rotulo = "Dígitos do Confrete", .tipo = TipoCampo::Numero, .largura = 4},
             {.campo = "QT_DIGITOS_CONFRETE_EXT", .rotulo = "Dígitos do Confrete EXT", .tipo = TipoCampo::Numero,
              .largura = 4},
             {.campo = "QT_DIGITOS_CONFRETE_REQUISICAO", .rotulo = "Dígitos da Requisição",
              .tipo = TipoCampo::Numero, .largura = 4}},
            {marca("AUTO_COTAR", "Auto Cotar"), marca("AUTO_NUMERAR", "Auto Numerar"),
             marca("CONSISTE_CONTEUDO", "Consiste Conteúdo"), marca("TP_AGREGA_IMPOSTO", "Agrega Imposto"),
             marca("TP_CALC_IMPOSTO_DIF", "Cálculo de Imposto Diferenciado"),
             marca("APLICA_PESO_REAL_CALC_FRETE", "Peso Real no Cálculo do Frete"),
             marca("PERMITE_TRANSFERENCIA", "Executa Transferência")},
            {{.campo = "DT_INCLUSAO", .rotulo = "Dt.Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "DS_USUAINCLUSAO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "DT_ALTERACAO", .rotulo = "Dt.Alteração", .tipo = TipoCampo::Leitura},
             {.campo = "DS_USUAALTERACAO", .rotulo = "Resp.Alteração", .tipo = TipoCampo::Leitura}},
            {{.campo = "TARIFAS", .colunas = 4, .pronto = montaTarifas(pagina)}},
        },
        pagina);
    return pagina;
}

// The carrier's tariff screens, each offered only when the carrier has tariffs of its kind.
QWidget* TFCadTransportadora::montaTarifas(QWidget* pai)
{
    auto* caixa = new QGroupBox(QStringLiteral("Outras informações"), pai);
    caixa->setObjectName(QStringLiteral("GB_OutrasInformacoes"));
    auto* fila = new QHBoxLayout(caixa);
    // Makes one tariff button and ties it to the class name of the screen it opens. The name is
    // captured by value because the click comes long after this function has returned.
    auto botao = [&](const char* nome, const char* legenda, const char* classe) {
        auto* b = new QPushButton(QString::fromUtf8(legenda), caixa);
        b->setObjectName(QString::fromLatin1(nome));
        fila->addWidget(b);
        const QString tela = QString::fromLatin1(classe);
        AoClicar(b, this, [this, tela] { abreTarifa(tela); });
        return b;
    };
    btnTarifaAWB = botao("btnTarifaAWB", "Convecional/Charter/Específica", "TFCadTarifaAWB");
    btnServicosDiversos = botao("btnServicosDiversos", "Serviços Diversos", "TFCadTarifaAWBExpressaVARIG");
    btnRodoviaria = botao("btnRodoviaria", "Rodoviária/Redespacho", "TFCadTransportadoraTarifas");
    return caixa;
}

QWidget* TFCadTransportadora::montaOutrasRestricoes()
{
    auto* pagina = new QWidget(tsOutrasRestricoes);
    auto* layout = new QVBoxLayout(pagina);
    auto* clientes = new QGroupBox(QStringLiteral("Restrições por Cliente"), pagina);
    clientes->setObjectName(QStringLiteral("GB_RestricoesCliente"));
    // The group box needs its layout before the client screen is embedded, as embuteTransportadora
    // adds the screen to it.
    new QVBoxLayout(clientes);
    RestricaoCliente = new TFCadTransportadoraClienteRestricao();
    embuteTransportadora(RestricaoCliente, clientes);
    layout->addWidget(clientes, 1);
    auto* valores = new QGroupBox(QStringLiteral("Restrições por Valor"), pagina);
    valores->setObjectName(QStringLiteral("GB_RestricoesValor"));
    // These limits are columns of the same carrier row, so they are declared on this screen and
    // saved with the record, unlike the client restrictions above, which have a screen of their
    // own.
    DeclaraCampos({{{.campo = "VL_DECLARADO_MAX", .rotulo = "Máximo Valor Declarado", .tipo = TipoCampo::Numero},
                    {.campo = "VL_MAXKG", .rotulo = "Máximo Valor por Kilo", .tipo = TipoCampo::Numero},
                    {.campo = "VL_MAXADV", .rotulo = "Percentual Máximo de Advalorem", .tipo = TipoCampo::Numero}}},
                  valores);
    layout->addWidget(valores);
    return pagina;
}

// ---- Behaviour ------------------------------------------------------------------------------

QString TFCadTransportadora::sigla() const
{
    // Gives an empty text when the query is closed or has no row, which callers take as no carrier
    // shown.
    return Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, QStringLiteral("SIGLA")) : QString();
}

// Fills the combo with items such as "12 - NORTE". The number before the first hyphen is what
// grupoEscolhido and selecionaGrupo read back, so the three must agree on this form.
void TFCadTransportadora::preencheGrupos()
{
    cbbGrupo->clear();
    korv::db::Dataset grupos(Qry->connection(),
                             QStringLiteral("select id_grupotransportadora, descricao from dbo.grupo_transportadora "
                                            "order by descricao"));
    grupos.open();
    for (grupos.first(); !grupos.eof(); grupos.next())
        cbbGrupo->addItem(grupos.fieldByName(QStringLiteral("ID_GRUPOTRANSPORTADORA")).asString() +
                          QStringLiteral(" - ") + grupos.fieldByName(QStringLiteral("DESCRICAO")).asString());
    // Adding the first item to an empty combo makes it the current one; this clears it, so that no
    // group looks chosen before a carrier is shown.
    cbbGrupo->setCurrentIndex(-1);
}

// The group of the item chosen (the number before its "-"); 0 when the text typed is no item.
int TFCadTransportadora::grupoEscolhido() const
{
    const QString texto = cbbGrupo->currentText();
    // Typed text counts only when it equals a whole item: with "12 - NORTE" in the list, typing
    // just "12" gives 0.
    if (texto.isEmpty() || cbbGrupo->findText(texto, Qt::MatchExactly) < 0)
        return 0;
    // Takes what stands before the first hyphen: "12 - NORTE" gives "12 ", trimmed to "12" and
    // returned as 12. A hyphen inside the description does no harm, because only the first part is
    // read.
    return texto.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
}

// Finds the item by its number and not by its description, comparing as text. A record without a
// group, or with one that is not in the list, leaves the combo with nothing selected.
void TFCadTransportadora::selecionaGrupo()
{
    const QString grupo = CampoAtual(*Qry, QStringLiteral("ID_GRUPOTRANSPORTADORA"));
    int indice = -1;
    for (int i = 0; i < cbbGrupo->count() && !grupo.isEmpty(); ++i)
        if (cbbGrupo->itemText(i).section(QLatin1Char('-'), 0, 0).trimmed() == grupo) {
            indice = i;
            break;
        }
    cbbGrupo->setCurrentIndex(indice);
}

// What follows the carrier shown: the group, the type list, the tariff buttons and the
// embedded screens (loaded again only when another carrier is shown).
void TFCadTransportadora::mostraCarrier()
{
    // While a record is being typed the combo may hold a group that is not yet in the row, since
    // GravarClick copies it at the end. Going on would let selecionaGrupo put the stored group
    // back over that choice.
    if (Qry->state() == korv::db::DatasetState::Insert || Qry->state() == korv::db::DatasetState::Edit)
        return;
    const QString atual = sigla();
    if (atual.isEmpty()) {
        QryTipo->close();
        cbbGrupo->setCurrentIndex(-1);
    } else {
        // The type list is opened for the first carrier shown and kept while the user moves
        // between carriers; it is closed when none is shown.
        if (!QryTipo->isActive()) {
            QryTipo->setConnection(Qry->connection());
            QryTipo->setSql(QStringLiteral("select id_transp_tipo, ds_transp_tipo, exige_aviso_chegada "
                                           "from dbo.transportadora_tipo order by ds_transp_tipo"));
            QryTipo->open();
            cbbTipo->reload();
        }
        selecionaGrupo();
    }
    // Tells whether a query finds a row for the carrier. With no carrier the test stops before the
    // database is asked, so all three buttons are disabled without a query.
    auto existe = [&](const char* sql) {
        return !atual.isEmpty() &&
               !korv::db::isNullValue(Qry->connection()->queryValue(QString::fromLatin1(sql), {atual}));
    };
    btnTarifaAWB->setEnabled(existe("select 1 from dbo.tarawbcia where sig_transportadora = :s"));
    btnServicosDiversos->setEnabled(
        existe("select 1 from dbo.tarawbexpressavarig where sig_transportadora = :s limit 1"));
    btnRodoviaria->setEnabled(existe("select 1 from dbo.transportadora_tarifa where sig_transportadora = :s limit 1"));
    // A return from editing the same carrier also comes through here; its sigla still equals
    // m_siglaCarregada, so the embedded screens are not read again. The exceptions are loaded just
    // when their tab is in front, since entering the tab loads them anyway.
    if (atual != m_siglaCarregada && !atual.isEmpty()) {
        Conteudo->CarregaConteudoTransportadora(atual);
        RestricaoCliente->CarregaRestricaoCliente(atual);
        if (Excecao && pgCtrl->currentWidget() == tsExcecao)
            Excecao->CarregaExcecaoTipoEmbarque(atual);
    }
    // Also set when no carrier is shown, so that the same sigla counts as new and is loaded again
    // when it comes back.
    m_siglaCarregada = atual;
}

void TFCadTransportadora::HabilitaCampos(bool habilitado)
{
    // The base call goes first because the lines below override what it sets for the fields that
    // have rules of their own.
    TFCadModel::HabilitaCampos(habilitado);
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    // The sigla is the key that the record is read by, so it can be typed for a new carrier and is
    // locked when an existing one is changed.
    Rotulo(QStringLiteral("SIGLA"))->setEnabled(inserindo);
    Edit(QStringLiteral("SIGLA"))->setEnabled(inserindo);
    cbbGrupo->setEnabled(habilitado);
    // The type list is open only for a saved carrier: a new one is an airline until saved.
    cbbTipo->setEnabled(habilitado && !inserindo);
    // The embedded screens keep their own state.
    for (auto* tela : {static_cast<QWidget*>(Conteudo), static_cast<QWidget*>(RestricaoCliente),
                       static_cast<QWidget*>(Excecao)})
        if (tela)
            tela->setEnabled(true);
    // The screens are tested for null because they are created at different moments, Excecao
    // possibly not at all. Each is then told to adjust to the new state of the record.
    if (Conteudo)
        Conteudo->AcompanhaEstado();
    if (RestricaoCliente)
        RestricaoCliente->AcompanhaEstado();
    if (Excecao)
        Excecao->AcompanhaEstado();
}

void TFCadTransportadora::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The type combo is disabled during an insertion, so the new row gets its type here. This has
    // to follow the base call, which starts the row.
    Qry->fieldByName(QStringLiteral("TIPO_TRANSP")).setValue(QStringLiteral("A"));
    // mostraCarrier does nothing during an insertion, so the group of the carrier shown before
    // would otherwise stay selected.
    cbbGrupo->setCurrentIndex(-1);
    pgCtrl->setCurrentWidget(tsCadastro);
    Edit(QStringLiteral("SIGLA"))->setFocus();
}

void TFCadTransportadora::GravarClick()
{
    ExigeObrigatorios();
    // The group is not marked as required in the declaration, so ExigeObrigatorios does not ask
    // for it and it is checked here. Abort leaves the method before the base class saves.
    const int grupo = grupoEscolhido();
    if (grupo == 0) {
        MensagemSistema(this, QStringLiteral("Informe o Grupo da Transportadora!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // The document is checked for active carriers only: one marked inactive can be saved with a
    // CNPJ that ValidaCNPJCPFColeta refuses.
    if (!Qry->fieldByName(QStringLiteral("TP_INATIVO")).asBoolean() &&
        !ValidaCNPJCPFColeta(CampoAtual(*Qry, QStringLiteral("CNPJ")))) {
        MensagemSistema(this, QStringLiteral("CNPJ inválido!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // The choice enters the row only now, after the checks and before the base class saves it.
    Qry->fieldByName(QStringLiteral("ID_GRUPOTRANSPORTADORA")).setValue(grupo);
    TFCadModel::GravarClick();
}

// A carrier with air waybills is not deleted: the database refuses it as a reference still in
// use, and only that refusal is told as such; any other error keeps its own text.
void TFCadTransportadora::ExcluirClick()
{
    try {
        ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
    } catch (const korv::db::DbError& erro) {
        // 23503 is the SQLSTATE of a foreign key violation. Any other state is thrown on unchanged
        // to the caller.
        if (erro.sqlState() != QLatin1String("23503"))
            throw;
        MensagemSistema(this,
                        QStringLiteral("Não é possível excluir pois existe(m) AWB(s) cadastrado(s) desta "
                                       "transportadora!"),
                        MB_ICONINFORMATION);
        // The carrier still exists after the refusal, so the record is read again and the buttons
        // are set for it.
        ReabreTabelaSimples(*Qry, ds);
        Botoes();
    }
}

// The exceptions tab is keyed again to the carrier shown each time it is entered: one embedded
// screen, created on the first visit.
void TFCadTransportadora::pgCtrlChange(int indice)
{
    // The signal comes for each change of tab, and the other tabs need nothing here because
    // mostraCarrier keeps them loaded.
    if (pgCtrl->widget(indice) != tsExcecao)
        return;
    if (CampoAtual(*Qry, QStringLiteral("SIGLA")).isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório do campo \"Sigla\"."), MB_ICONWARNING);
        return;
    }
    // The screen is kept after the first visit. The load below is outside this test, so a return
    // to the tab shows the current carrier and not the one of the earlier visit.
    if (!Excecao) {
        Excecao = new TFCadTransportadoraExcecaoTipoEmbarque();
        embuteTransportadora(Excecao, tsExcecao);
    }
    Excecao->CarregaExcecaoTipoEmbarque(CampoAtual(*Qry, QStringLiteral("SIGLA")));
}

void TFCadTransportadora::abreTarifa(const QString& classe)
{
    if (sigla().isEmpty())
        return;
    // The tariff screens are opened by class name and then called by method name, which keeps
    // their headers out of this file. The names and argument types must match methods known to
    // Qt's meta-object system, as the compiler does not check them.
    QWidget* tela = AbreFormularioPorNome(classe, false);
    // The AWB tariffs open in consultation at the carrier's own.
    if (tela && classe == QLatin1String("TFCadTarifaAWB"))
        QMetaObject::invokeMethod(tela, "CarregaTarifaAWBTransportadora", Q_ARG(QString, sigla()));
    // The miscellaneous services open in consultation at one of the carrier's services.
    if (tela && classe == QLatin1String("TFCadTarifaAWBExpressaVARIG")) {
        // The lowest service number of the carrier is taken: with services 14, 9 and 21 the screen
        // opens at 9.
        const int servico = Qry->connection()
                                ->queryValue(QStringLiteral("select min(id_servicotransp) from dbo.tarawbexpressavarig "
                                                            "where sig_transportadora = :s"),
                                             {sigla()})
                                .toInt();
        QMetaObject::invokeMethod(tela, "CarregaTarifaServicoDiverso", Q_ARG(int, servico));
    }
}
