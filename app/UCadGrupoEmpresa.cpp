/*
 * Runs the company group screen, where one group row in Qry is edited over several tabs while its
 * capacities and client policies are saved on their own. The constructor builds the controls and
 * datasets first and then lets the base form start. From there Qry's dataSetChanged leads to
 * abreListas, which reopens the policies and the history for the group shown and ends in
 * liberaListas. That method sets again the enabled states that the base form has changed, so the
 * click handlers call it after the base method. Saving wraps the group's row and its electronic
 * regime in one transaction.
 */
#include "app/UCadGrupoEmpresa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UEstadoCidade.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

TFCadGrupoEmpresa::TFCadGrupoEmpresa(QWidget* parent) : TFCadModel(parent)
{
    // The order matters: montaTela creates the controls, the datasets and Qry's SQL that the later
    // calls work on, and liberaListas must come after FormCreate, because it corrects the states
    // the base form leaves and uses Capacidades, PageControl and Grp_Apolices without a null
    // check.
    montaTela();
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Grupos",
            .nivel4 = "Grupo de Empresa",
            .paramRetorno1 = "@retornacod",
            .tipoMotivo = 0,
            .pesquisa = "TFPesqSimplesGrupoEmpresa",
            .retornos = {"CODIGO", "NOME", "SIGLA"}});
    FormCreate();
    liberaListas();
}

// The base form switches every control of the screen with the group's state, the capacity list
// too; the list switches its own controls by the states of the group and of its rows.
void TFCadGrupoEmpresa::liberaListas()
{
    // In Qt the children of a disabled widget stay disabled whatever their own flag says, so the
    // list as a whole is enabled before Atualiza decides on its inner controls.
    Capacidades->setEnabled(true);
    Capacidades->Atualiza();
    mostraAbas();
    // The client policies are kept apart from the group's save, while it is shown.
    const bool comGrupo = !CampoAtual(*Qry, QStringLiteral("CODIGO")).isEmpty() && !EmEdicao(*Qry);
    // The search goes through all depths, so labels, inputs, buttons and the grid are switched
    // together. A new group still being typed gives comGrupo = false and locks them; once it is
    // saved and has its code, the same call unlocks them.
    for (QWidget* controle : Grp_Apolices->findChildren<QWidget*>())
        controle->setEnabled(comGrupo);
}

void TFCadGrupoEmpresa::montaTela()
{
    setObjectName(QStringLiteral("FCadGrupoEmpresa"));
    setWindowTitle(QStringLiteral("Cadastro de Grupo Empresa"));
    // The electronic regime of the group's notes is a setting of their printing, shown and saved
    // with the group.
    Qry->setSql(QStringLiteral("select g.*, dbo.grupo_impressao_configurado('EMITE_CTE', g.codigo) as emite_cte "
                               "from dbo.grupoempresa g where g.codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_GRUPOEMPRESA"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    // Pages get their tab index from the order of these calls. mostraAbas hides tabs 0 (TabGrupo)
    // and 1 (TabCapacidade) by number, so a page added before either of them means changing the
    // numbers there too.
    auto pagina = [this](const char* nome, const QString& titulo) {
        auto* widget = new QWidget(PageControl);
        widget->setObjectName(QLatin1String(nome));
        PageControl->addTab(widget, titulo);
        return widget;
    };
    QWidget* abaGrupo = pagina("TabGrupo", QStringLiteral("Grupo Empresa"));
    // Created ahead of the field list because the COD_CIDADE entry takes this finished control
    // through .pronto. The pointer is kept, since saving checks it and the two postal lookups read
    // or fill it.
    EstadoCidade = new TEstadoCidade(abaGrupo, *Qry, {.campoCidade = QStringLiteral("COD_CIDADE"),
                                                      .icone = MB_ICONWARNING});

    // Each inner list is one row of the page. The .campo names are columns of the group query and
    // are repeated as plain text in the handlers below, so renaming one here without changing it
    // there is not caught by the compiler.
    DeclaraCampos(
        {
            {{.campo = "CODIGO", .rotulo = "Código", .tipo = TipoCampo::Numero, .nome = "DbEdt_Codigo", .largura = 6},
             {.campo = "NOME", .rotulo = "Nome ( Não Abreviar)", .tipo = TipoCampo::Misto, .obrigatorio = true,
              .nome = "DbEdt_Nome", .colunas = 2},
             {.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 4}},
            {{.campo = "ENDERECO_LOG", .rotulo = "Log.", .largura = 6},
             {.campo = "ENDERECO", .rotulo = "Endereço", .obrigatorio = true, .nome = "DbEdt_Endereco", .colunas = 2},
             {.campo = "ENDERECO_NR", .rotulo = "Nr.", .largura = 6}},
            {{.campo = "ENDERECO_COMPL", .rotulo = "Complemento"},
             {.campo = "BAIRRO", .rotulo = "Bairro"},
             {.campo = "CEP", .rotulo = "Cep", .obrigatorio = true, .nome = "DbEdt_Cep", .largura = 9}},
            {{.campo = "COD_CIDADE", .rotulo = "UF / Cidade", .obrigatorio = true, .colunas = 2,
              .pronto = EstadoCidade}},
            {{.campo = "CGC", .rotulo = "CGC"},
             {.campo = "INSC_EST", .rotulo = "Insc. Estadual"},
             {.campo = "MAIL", .rotulo = "e-Mail", .tipo = TipoCampo::Misto}},
            {{.campo = "FONE_RES", .rotulo = "Fone Residencial"},
             {.campo = "FONE_COM", .rotulo = "Fone Comercial", .obrigatorio = true, .nome = "DbEdt_FoneCom"},
             {.campo = "FAX", .rotulo = "Fax"},
             {.campo = "CELULAR", .rotulo = "Celular"},
             {.campo = "BIP", .rotulo = "Bip"}},
            {{.campo = "CUS_AJUDANTE", .rotulo = "Custo Ajudante", .tipo = TipoCampo::Numero},
             {.campo = "CUS_MOTORISTA", .rotulo = "Custo Motorista", .tipo = TipoCampo::Numero},
             {.campo = "CUS_CONFERENTE", .rotulo = "Custo Conferente", .tipo = TipoCampo::Numero},
             {.campo = "CUS_AVULSO", .rotulo = "Custo Avulso", .tipo = TipoCampo::Numero},
             {.campo = "ALIQUOTA_ISS", .rotulo = "Alíquota ISS", .tipo = TipoCampo::Numero}},
        },
        abaGrupo);

    QWidget* abaCapacidade = pagina("TabCapacidade", QStringLiteral("Capacidade"));
    auto* layoutCapacidade = new QVBoxLayout(abaCapacidade);
    // The capacities have their own query, save procedure and edit state, apart from Qry. A row
    // belongs to the group through COD_GRUPOEMPRESA = CODIGO and is told from the group's other
    // rows by QUANT_CAPACIDADE, which is why that field is listed under soNaInclusao. The five VL_
    // figures have an initial value of 0, while the capacity and the drop size are obligatory and
    // have no initial value.
    Capacidades = new TListaDetalhe(
        this,
        {.sufixo = "Capacidade",
         .sql = "select cod_grupoempresa, quant_capacidade, drop_size, vl_operacao, vl_tonelada, vl_minimo, vl_maximo, "
                "vl_kmtonelada from dbo.grupoempresacapacidade where cod_grupoempresa = :codigo order by quant_capacidade",
         .procedimento = "STORED_IAE_GRUPOEMPRESACAPACIDADE",
         .ligacoes = {{"COD_GRUPOEMPRESA", "CODIGO"}},
         .chaveMestre = "CODIGO",
         .campoLinha = "QUANT_CAPACIDADE",
         .retornoLinha = "@retornaquant",
         .colunas = {{.fieldName = "QUANT_CAPACIDADE", .title = "Cap."},
                     {.fieldName = "DROP_SIZE", .title = "DropSize"},
                     {.fieldName = "VL_OPERACAO", .title = "Operação"},
                     {.fieldName = "VL_TONELADA", .title = "Tonelada"},
                     {.fieldName = "VL_MINIMO", .title = "Mínimo"},
                     {.fieldName = "VL_MAXIMO", .title = "Máximo"},
                     {.fieldName = "VL_KMTONELADA", .title = "Km Ton."}},
         .campos = {{{.campo = "QUANT_CAPACIDADE", .rotulo = "Capacidade", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_Capacidade", .largura = 8,
                      .chave = {"STORED_FK_CAPACIDADE", "Capacidade não Existe."},
                      .pesquisa = "TFPesqSimplesCapacidade", .cadastro = "TFCadCapacidade"},
                     {.campo = "DROP_SIZE", .rotulo = "Drop Size", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_DropSize", .largura = 8}},
                    {{.campo = "VL_OPERACAO", .rotulo = "Operação", .tipo = TipoCampo::Numero},
                     {.campo = "VL_TONELADA", .rotulo = "Tonelada", .tipo = TipoCampo::Numero},
                     {.campo = "VL_MINIMO", .rotulo = "Mínimo", .tipo = TipoCampo::Numero},
                     {.campo = "VL_MAXIMO", .rotulo = "Máximo", .tipo = TipoCampo::Numero},
                     {.campo = "VL_KMTONELADA", .rotulo = "Km Tonelada", .tipo = TipoCampo::Numero}}},
         .soNaInclusao = {"QUANT_CAPACIDADE"},
         .valoresIniciais = {{"VL_OPERACAO", 0}, {"VL_TONELADA", 0}, {"VL_MINIMO", 0}, {"VL_MAXIMO", 0},
                             {"VL_KMTONELADA", 0}}},
        abaCapacidade);
    layoutCapacidade->addWidget(Capacidades);

    QWidget* abaFaturamento = pagina("TabFaturamento", QStringLiteral("Faturamento"));
    auto* layoutFaturamento = new QVBoxLayout(abaFaturamento);
    // The fields get a container of their own, so that their arrangement stays apart from the
    // page's vertical layout, which also has to hold the policy box below them.
    auto* camposFaturamento = new QWidget(abaFaturamento);
    layoutFaturamento->addWidget(camposFaturamento);
    // The insurers and policy numbers typed here are fields of the group's own record and are
    // saved with it; the policies per client in the box below live in another table and are saved
    // at once by their buttons.
    DeclaraCampos(
        {
            {{.campo = "SEGURO_AEREO",
              .rotulo = "Dados de Seguro Modal Aéreo",
              .colunas = 2,
              .grupo = {{{.campo = "SEGURADORA", .rotulo = "Seguradora", .tipo = TipoCampo::Misto},
                         {.campo = "APOLICE", .rotulo = "Apólice"}}}},
             {.campo = "SEGURO_RODOVIARIO",
              .rotulo = "Dados de Seguro Modal Rodoviário",
              .colunas = 2,
              .grupo = {{{.campo = "SEGURADORA_ROD", .rotulo = "Seguradora", .tipo = TipoCampo::Misto},
                         {.campo = "APOLICE_ROD", .rotulo = "Apólice"}}}}},
            {{.campo = "NUMERO_ND", .rotulo = "Próxima ND", .tipo = TipoCampo::Numero, .nome = "DbEdt_NumeroND"},
             {.campo = "NR_FATURA", .rotulo = "Próxima Fatura", .tipo = TipoCampo::Numero, .nome = "DbEdt_NrFatura"},
             {.campo = "SERIE_NF", .rotulo = "Série de NF", .largura = 4},
             {.campo = "SERIE_CTA", .rotulo = "Série de CTA", .largura = 4},
             {.campo = "SERIE_CTR", .rotulo = "Série de CTR", .largura = 4}},
            {{.campo = "RNTC", .rotulo = "RNTC"},
             {.campo = "EMAIL_CTE", .rotulo = "E-Mail CT-e", .tipo = TipoCampo::Misto, .colunas = 2},
             {.campo = "COD_GRUPOEMPRESA_EMISSOR_CTE_KORVELTA", .rotulo = "Grp.CT-e Consolidador",
              .tipo = TipoCampo::Numero, .nome = "DbEdt_Consolidador", .pesquisa = "TFPesqSimplesGrupoEmpresa"}},
            {{.campo = "PERMITE_INCLUSAO_EM_FATURA_COM_NDS_DE_OUTRO_GRUPO",
              .rotulo = "Permite faturar com ND's de outros Grupos", .tipo = TipoCampo::Marca},
             {.campo = "PERMITE_EMITIR_NFS", .rotulo = "Permite Emitir NFS", .tipo = TipoCampo::Marca},
             {.campo = "TP_EMITE_CTE_AUTOMATICO", .rotulo = "Emitir CT-e automático", .tipo = TipoCampo::Marca},
             {.campo = "EMITE_CTE", .rotulo = "Regime eletrônico: ND rodoviária e aérea exige CT-e",
              .tipo = TipoCampo::Marca, .nome = "DbCk_EmiteCTe"}},
        },
        camposFaturamento);
    // The stretch factor of 1 gives the spare height of the page to the policy box, while the
    // fields above, added without one, keep to the height they need.
    layoutFaturamento->addWidget(montaApolices(abaFaturamento), 1);

    QWidget* abaRelatorios = pagina("TabRelatorios", QStringLiteral("Relatórios"));
    auto* valor = new korv::ui::DBRadioGroup(QStringLiteral("Apresentar Valor [ Calculo / Impressão ]"), abaRelatorios);
    valor->setObjectName(QStringLiteral("RG_ApresentarValor"));
    valor->setItems({QStringLiteral("SIM"), QStringLiteral("NÃO")}, {QStringLiteral("S"), QStringLiteral("N")});
    valor->bind(ds, QStringLiteral("APRESENTAR_VALOR"));
    auto* romaneio = new korv::ui::DBRadioGroup(QStringLiteral("Modelo de Impressão de Romaneios "), abaRelatorios);
    romaneio->setObjectName(QStringLiteral("RG_ImpRolMatricial"));
    // Captions and stored values are matched by position: "Matricial" stores "S", "Jato de Tinta /
    // Laser" stores "N" and "Códigos de Barra" stores "B". A new model has to be added at the same
    // place in both lists.
    romaneio->setItems({QStringLiteral("Matricial"), QStringLiteral("Jato de Tinta / Laser"), QStringLiteral("Códigos de Barra")},
                       {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("B")});
    romaneio->bind(ds, QStringLiteral("IMP_ROL_MATRICIAL"));
    DeclaraCampos(
        {
            {{.campo = "APRESENTAR_VALOR", .rotulo = "", .pronto = valor},
             {.campo = "IMP_ROL_MATRICIAL", .rotulo = "", .pronto = romaneio}},
            {{.campo = "RELATORIO", .rotulo = "URL Relatórios:", .tipo = TipoCampo::Misto, .colunas = 2}},
            {{.campo = "MODELO_CTA", .rotulo = "Impressão de CTA:", .tipo = TipoCampo::Misto},
             {.campo = "MODELO_CTRC", .rotulo = "Impressão de CTRC:", .tipo = TipoCampo::Misto}},
        },
        abaRelatorios);

    QWidget* abaAlteracoes = pagina("TabAlteracoes", QStringLiteral("Alterações"));
    auto* layoutAlteracoes = new QVBoxLayout(abaAlteracoes);
    // Only prepared here, with :codigo still unset; abreListas supplies the group's code and opens
    // it. The form is its parent and so destroys it.
    Qry_Alteracoes = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                           QStringLiteral("select * from dbo.stored_fk_grupoempresa_alteracoes(:codigo)"), this);
    Qry_Alteracoes->setObjectName(QStringLiteral("Qry_Alteracoes"));
    Qry_Alteracoes->setReadOnly(true);
    // Every column of the history, under the names the function gives them.
    Grade_Alteracoes = CriaGradeLista(abaAlteracoes, QStringLiteral("Grade_Alteracoes"), Qry_Alteracoes, {});
    layoutAlteracoes->addWidget(Grade_Alteracoes);
    AoSair(Edit(QStringLiteral("CEP")), this, [this] { CepSair(); });
    AoSair(Edit(QStringLiteral("ENDERECO")), this, [this] { EnderecoSair(); });
    // The connections are made last, when both list datasets, Capacidades and PageControl exist,
    // because the methods they call use these pointers unchecked. The two others keep the tabs
    // right whichever side enters or leaves editing: ds reports the group, estadoMudou the
    // capacity rows.
    connect(Qry, &korv::db::Dataset::dataSetChanged, this, [this] { abreListas(); });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraAbas(); });
    connect(Capacidades, &TListaDetalhe::estadoMudou, this, [this] { mostraAbas(); });
}

// The group and a capacity row are typed one at a time: while either is edited the other's tab
// is hidden, and the capacity grid takes no clicks while a row is typed.
void TFCadGrupoEmpresa::mostraAbas()
{
    // All three states are worked out afresh from the two edit flags, so the method can be called
    // at any time and as often as needed. With neither side in edit both tabs show and the grid
    // takes clicks; the tabs after these two are not touched.
    PageControl->setTabVisible(1, !EmEdicao(*Qry));
    PageControl->setTabVisible(0, !Capacidades->EmEdicao());
    Capacidades->Grade->setEnabled(!Capacidades->EmEdicao());
}

// The policies that clients of the branch are insured under, added and removed one by one.
QWidget* TFCadGrupoEmpresa::montaApolices(QWidget* pai)
{
    Grp_Apolices = new QGroupBox(QStringLiteral("Dados de Seguro Por Cliente x Grupo Empresa"), pai);
    Grp_Apolices->setObjectName(QStringLiteral("Grp_Apolices"));
    auto* grade = new QGridLayout(Grp_Apolices);
    CB_Apolice = new QComboBox(Grp_Apolices);
    CB_Apolice->setObjectName(QStringLiteral("CB_Apolice"));
    // The choices are read once, while the screen is being built, so a policy registered later
    // appears only in a newly created form. The joined text, such as "Insurer - 123", is just for
    // display.
    QueryPtr apolices = ExecutaSql(QStringLiteral(
        "select a.id_apolice, s.ds_seguradora || ' - ' || a.apolice from dbo.seguradora_apolice a "
        "join dbo.seguradora s on s.id_seguradora = a.id_seguradora order by a.id_apolice"));
    // Column 1 becomes the visible text and column 0, the policy's id, the item's data.
    // AlteraApolice sends that data, so the order of the two columns in the select must be kept.
    for (; !apolices->eof(); apolices->next())
        CB_Apolice->addItem(apolices->field(1).asString(), apolices->field(0).value());
    CB_Modal = new QComboBox(Grp_Apolices);
    CB_Modal->setObjectName(QStringLiteral("CB_Modal"));
    // AlteraApolice compares the chosen text with "Aéreo" to find the code to store. If this
    // caption changes and the comparison does not, air policies would be stored as "R".
    CB_Modal->addItems({QStringLiteral("Aéreo"), QStringLiteral("Rodo")});
    Edt_CnpjCliente = new QLineEdit(Grp_Apolices);
    Edt_CnpjCliente->setObjectName(QStringLiteral("Edt_CnpjCliente"));
    // A CNPJ without punctuation has 14 digits and a CPF 11, so the limit fits both as bare digits
    // but not a CNPJ written with its dots, slash and dash.
    Edt_CnpjCliente->setMaxLength(14);
    auto* pesquisa = CriaBotaoPesquisa(Grp_Apolices, QStringLiteral("SB_PesqCliente"), QStringLiteral("Cliente"));
    Btn_AdicionaApolice = new QPushButton(QStringLiteral("Adicionar"), Grp_Apolices);
    Btn_AdicionaApolice->setObjectName(QStringLiteral("Btn_AdicionaApolice"));
    Btn_RemoveApolice = new QPushButton(QStringLiteral("Remover"), Grp_Apolices);
    Btn_RemoveApolice->setObjectName(QStringLiteral("Btn_RemoveApolice"));
    grade->addWidget(new QLabel(QStringLiteral("CNPJ / CPF"), Grp_Apolices), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Apólice"), Grp_Apolices), 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Modal"), Grp_Apolices), 0, 3);
    grade->addWidget(Edt_CnpjCliente, 1, 0);
    grade->addWidget(pesquisa, 1, 1);
    grade->addWidget(CB_Apolice, 1, 2);
    grade->addWidget(CB_Modal, 1, 3);
    grade->addWidget(Btn_AdicionaApolice, 1, 4);
    grade->addWidget(Btn_RemoveApolice, 1, 5);

    // The left join keeps a policy in the list, with an empty name, when its CNPJ or CPF has no
    // row in dbo.cliente. The modal is spelled out for the grid: 'A' gives "Aéreo", and every
    // other value, null included, gives "Rodo". c.id is not among the grid's columns but must stay
    // in the select, because removal reads it from the current row.
    Qry_Apolices = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select c.id, c.cnpj_cliente, cl.nome, s.ds_seguradora || ' - ' || a.apolice as apolice, "
                       "case when c.modal = 'A' then 'Aéreo' else 'Rodo' end as modal "
                       "from dbo.grupoempresa_seguradora_apolice_cliente c "
                       "left join dbo.cliente cl on cl.codigo_cnpj_cpf = c.cnpj_cliente "
                       "join dbo.seguradora_apolice a on a.id_apolice = c.id_seguradora_apolice "
                       "join dbo.seguradora s on s.id_seguradora = a.id_seguradora "
                       "where c.cod_grupoempresa = :codigo order by c.id"),
        this);
    Qry_Apolices->setObjectName(QStringLiteral("Qry_Apolices"));
    Qry_Apolices->setReadOnly(true);
    Grade_Apolices = CriaGradeLista(Grp_Apolices, QStringLiteral("Grade_Apolices"), Qry_Apolices,
                                    {{.fieldName = QStringLiteral("CNPJ_CLIENTE"), .title = QStringLiteral("CNPJ")},
                                     {.fieldName = QStringLiteral("NOME"), .title = QStringLiteral("Nome"), .width = 220},
                                     {.fieldName = QStringLiteral("APOLICE"), .title = QStringLiteral("Apólice"), .width = 260},
                                     {.fieldName = QStringLiteral("MODAL"), .title = QStringLiteral("Modal")}});
    grade->addWidget(Grade_Apolices, 2, 0, 1, 6);

    AoClicar(pesquisa, this, [this] {
        // An empty result, as when no client was chosen, must not wipe out a number already typed.
        const QString cliente = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
        if (!cliente.isEmpty())
            Edt_CnpjCliente->setText(cliente);
    });
    AoClicar(Btn_AdicionaApolice, this, [this] { AlteraApolice(QStringLiteral("I")); });
    AoClicar(Btn_RemoveApolice, this, [this] { AlteraApolice(QStringLiteral("E")); });
    return Grp_Apolices;
}

// Adds ("I") or removes ("E") one client policy directly in the database, without passing through
// Qry's edit and save, then reloads the lists so that the grid shows the result. Removal acts on
// the row where the policy grid stands.
void TFCadGrupoEmpresa::AlteraApolice(const QString& acao)
{
    // The policy row refers to the group's code, so a group has to be on show with its code known
    // and not in the middle of an edit. The same condition governs the buttons in liberaListas;
    // here it holds even if the method is called another way.
    if (CampoAtual(*Qry, QStringLiteral("CODIGO")).isEmpty() || EmEdicao(*Qry))
        return;
    // Removal takes the ID from the current row, so it needs an open list with at least one row.
    // Adding does not depend on the list.
    if (acao == QLatin1String("E") && (!Qry_Apolices->isActive() || Qry_Apolices->isEmpty()))
        return;
    // The values stand in the order of the placeholders. The id is null for "I", as the row does
    // not exist yet. "Aéreo" is sent as "A" and any other choice as "R", the reverse of the
    // translation made in the list's select.
    ExecutaSql(QStringLiteral("select dbo.stored_iae_grupoempresa_seguradora_apolice_cliente(:tipo, :id, :grupo, "
                              ":apolice, :cnpj, :modal)"),
               {acao, acao == QLatin1String("E") ? Qry_Apolices->fieldByName(QStringLiteral("ID")).value() : QVariant(),
                Qry->fieldByName(QStringLiteral("CODIGO")).value(), CB_Apolice->currentData(),
                Edt_CnpjCliente->text().trimmed(),
                CB_Modal->currentText() == QStringLiteral("Aéreo") ? QStringLiteral("A") : QStringLiteral("R")});
    abreListas();
}

// The client policies and the change history of the group shown.
void TFCadGrupoEmpresa::abreListas()
{
    // While the group is being edited, or when none is shown, both lists are left closed and
    // therefore empty.
    const bool comGrupo = Qry->isActive() && !Qry->isEmpty() && !EmEdicao(*Qry);
    for (korv::db::Dataset* lista : {Qry_Apolices, Qry_Alteracoes}) {
        // Closing comes first and without condition, so that rows of the previous group never
        // remain beside another one. Both queries have :codigo as their only parameter, which is
        // why one loop serves them.
        lista->close();
        if (comGrupo) {
            lista->setParamValues({Qry->fieldByName(QStringLiteral("CODIGO")).value()});
            lista->open();
        }
    }
    // Done after the loop because the policy controls depend on the same group and edit state that
    // has just been evaluated.
    liberaListas();
}

// A new group: the code is typed only by who holds the right to, otherwise the database gives it.
void TFCadGrupoEmpresa::IncluirClick()
{
    // The base method begins the new row; the defaults must follow it, or they would be written to
    // the record shown before.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("APRESENTAR_VALOR")).setValue(QStringLiteral("N"));
    Qry->fieldByName(QStringLiteral("IMP_ROL_MATRICIAL")).setValue(QStringLiteral("N"));  // "Jato de Tinta / Laser"
    Qry->fieldByName(QStringLiteral("PERMITE_INCLUSAO_EM_FATURA_COM_NDS_DE_OUTRO_GRUPO")).setValue(true);
    // The crew costs start as 0 instead of null, so a group saved without touching them carries a
    // number.
    for (const char* custo : {"CUS_AJUDANTE", "CUS_MOTORISTA", "CUS_CONFERENTE", "CUS_AVULSO"})
        Qry->fieldByName(QLatin1String(custo)).setValue(0);
    // The right is looked up under the menu path of this screen, by texts that must agree with the
    // entries of the rights tables.
    const bool informaCodigo = VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Cadastro"),
                                                  QStringLiteral("Grupo de Empresa"),
                                                  QStringLiteral("Permite Informar Codigo"));
    HabilitaDBEdit(Edit(QStringLiteral("CODIGO")), informaCodigo);
    Edit(QStringLiteral("CODIGO"))->setEnabled(informaCodigo);
    // With the new row in edit this hides the capacity tab and locks the policies: neither can be
    // tied to a group that is not saved yet.
    liberaListas();
    if (QWidget* sigla = Edit(QStringLiteral("SIGLA")))
        sigla->setFocus();
}

void TFCadGrupoEmpresa::AlterarClick()
{
    TFCadModel::AlterarClick();
    // Capacities, client policies and history are all looked up by this code, so it stays fixed in
    // an existing group. The line has to follow the base method, which switches the controls for
    // editing.
    Edit(QStringLiteral("CODIGO"))->setEnabled(false);
    liberaListas();
}

void TFCadGrupoEmpresa::GravarClick()
{
    // Both checks come before the transaction is opened, so that obligatory fields and the city
    // are examined before anything is written.
    ExigeObrigatorios();
    EstadoCidade->ExigePreenchidos();
    // The regime and the group's row are saved together or not at all; a new group has its code
    // only once saved.
    const bool eletronico = Qry->fieldByName(QStringLiteral("EMITE_CTE")).asBoolean();
    korv::db::Connection& conexao = *Qry->connection();
    // If the save or the regime call throws, the method is left before commit and neither change
    // is kept.
    korv::db::Transaction transacao(conexao);
    TFCadModel::GravarClick();
    // The regime is not a column of dbo.grupoempresa but the result of a function, so it is
    // written separately and only when needed. The value typed was kept before the save and is
    // compared with what the field holds after it: typed true against false read back gives mudou
    // = true and stores true; equal values skip the call.
    const bool mudou = Qry->fieldByName(QStringLiteral("EMITE_CTE")).asBoolean() != eletronico;
    if (mudou)
        conexao.execute(QStringLiteral("select dbo.define_grupo_impressao('EMITE_CTE', :grupo, :ligado)"),
                        {Qry->fieldByName(QStringLiteral("CODIGO")).value(), eletronico});
    transacao.commit();
    // The regime was written past the dataset, so the row is read again for the field to show it;
    // this waits for the commit.
    if (mudou)
        Qry->refresh();
    liberaListas();
    // Editing is over and even a new group now has a code to query by, so the policies and the
    // history can be read.
    abreListas();
}

void TFCadGrupoEmpresa::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Back from editing, the capacity tab returns, and the policy controls are unlocked if a group
    // is still shown.
    liberaListas();
}

void TFCadGrupoEmpresa::ExcluirClick()
{
    // A deletion that is not carried out leaves the screen and its lists exactly as they were.
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    // The capacity rows on show belonged to the deleted group. The list keeps its own data and is
    // closed by hand, while abreListas below clears the two other lists and reopens them only if
    // Qry still holds a group.
    Capacidades->Fecha();
    liberaListas();
    abreListas();
}

// A postal code typed while editing brings its address, district and city from the postal
// register; the number is typed next. An unknown code leaves what was typed as it is.
void TFCadGrupoEmpresa::CepSair()
{
    const QString cep = Qry->fieldByName(QStringLiteral("CEP")).asString().trimmed();
    // Merely passing through the field while browsing must not change the record, and an empty
    // code has nothing to look up.
    if (!EmEdicao(*Qry) || cep.isEmpty())
        return;
    EnderecoCEP endereco;
    if (!BuscaCEP(cep, endereco))
        return;
    auto poe = [this](const char* campo, const QString& valor) {
        Qry->fieldByName(QLatin1String(campo)).setValue(valor);
    };
    poe("ENDERECO_LOG", endereco.logAbrev);
    // The register's street replaces whatever was typed here, unlike in EnderecoSair, which keeps
    // the user's wording.
    poe("ENDERECO", endereco.endereco);
    poe("BAIRRO", endereco.bairro);
    // The city goes through its control instead of a plain field write, so that code, name and
    // state are set together.
    EstadoCidade->Preenche(endereco.codCidade, endereco.cidade, endereco.uf);
    focaNumero();
}

// A street typed without a postal code, in a city already chosen, takes its postal code,
// street type, district and city from the postal register when the register knows it.
void TFCadGrupoEmpresa::EnderecoSair()
{
    auto texto = [this](const char* campo) { return Qry->fieldByName(QLatin1String(campo)).asString().trimmed(); };
    // The empty postal code is what keeps the two lookups apart: after CepSair has filled in an
    // address, CEP holds a value and leaving the street does nothing. The texts are trimmed, so a
    // field with only blanks counts as empty. State and city are required because the street is
    // searched for within them.
    if (!EmEdicao(*Qry) || !texto("CEP").isEmpty() || texto("ENDERECO").isEmpty() || EstadoCidade->Estado().isEmpty() ||
        EstadoCidade->Cidade().isEmpty())
        return;
    EnderecoCEP endereco;
    if (!BuscaCEPPorEndereco(texto("ENDERECO"), EstadoCidade->Cidade(), EstadoCidade->Estado(), endereco))
        return;
    Qry->fieldByName(QStringLiteral("ENDERECO_LOG")).setValue(endereco.logAbrev);
    Qry->fieldByName(QStringLiteral("CEP")).setValue(endereco.cep);
    Qry->fieldByName(QStringLiteral("BAIRRO")).setValue(endereco.bairro);
    // A city code of 0 means the register gave none; the city the user chose is then kept.
    if (endereco.codCidade)
        EstadoCidade->Preenche(endereco.codCidade, endereco.cidade, endereco.uf);
    focaNumero();
}

void TFCadGrupoEmpresa::focaNumero()
{
    if (auto* numero = Edit(QStringLiteral("ENDERECO_NR"))) {
        numero->setFocus();
        // With the old number selected, the first key typed replaces it, which suits an address
        // that has just changed.
        numero->selectAll();
    }
}
