/*
 * Runs the screen that files documents into boxes and bags. The box is the master record in Qry,
 * Sacos lists its bags, and Qry_View_Arquivo_Documentos lists the documents of the current bag,
 * reopened by AbreDocumentosDoSaco when the bag changes. A new document is typed into plain edits:
 * m_incluindo says that one is being typed, LeDocumento copies the edits into m_doc, m_arquivo
 * checks or saves it, and MostraDocumento copies it back. LeDocumento therefore has to run before
 * a step that changes and shows m_doc, or what was typed is overwritten. AtualizaDocumentos and
 * AtualizaAbas derive buttons and tabs from this state.
 */
#include "archive/telas/UCadArquivo.h"
#include "archive/telas/UCadArquivoXMalote.h"
#include "archive/telas/UCadArqImg.h"
#include "archive/telas/USaidaDocumento.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"

namespace {

// The text of a date edit with nothing typed: the separators of kFormatoData with blanks for its
// digits, sixteen characters in both. Change the two together with the edit's mask.
const QString kDataVazia = QStringLiteral("  /  /       :  ");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy hh:mm");

// For literals with accents, whose UTF-8 bytes a Latin-1 conversion would garble.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Upper-casing is attached to editable edits only; the read-only ones get their text from code and
// show it unchanged.
QLineEdit* CriaEdit(QWidget* pai, const QString& nome, bool leitura = false)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(leitura);
    if (!leitura)
        MaiusculasAoDigitar(edit);
    return edit;
}

QPushButton* CriaBotao(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(nome);
    // Qt makes push buttons in a dialog auto-default, so Enter in an edit could otherwise press
    // one.
    botao->setAutoDefault(false);
    return botao;
}

// An invalid QDateTime stands for "no date" throughout this screen and becomes an empty text.
QString TextoData(const QDateTime& data)
{
    return data.isValid() ? data.toString(kFormatoData) : QString();
}

}  // namespace

TFCadArquivo::TFCadArquivo(QWidget* parent)
    : TFCadModel(parent), m_arquivo(std::make_unique<TArquivoDocumentos>(*FDMDataBase->ADODatabase))
{
    // Has to come first: AtualizaDocumentos and the overridden HabilitaCampos dereference widgets
    // that are created here.
    montaTela();
    SetVar({.nivel2 = "Arquivo",
            .nivel3 = "Arquivo de Documentos",
            .paramRetorno1 = "@RETORNACODCAIXA",
            .pesquisa = "TFPesqSimplesArquivoCaixas"});
    // Lets the model ask for a dispatch note without knowing the screen. The picker answers
    // through the RetornoPesquisa globals, so they are copied out at once. True depends on the
    // number alone; the group may come back empty.
    m_arquivo->PesquisaRapidaND = [](QString& grupo, QString& numero) {
        AbrePesquisa(QStringLiteral("TFPesqRapidaNotaDespacho"));
        grupo = RetornoPesquisa1;
        numero = RetornoPesquisa2;
        return !numero.trimmed().isEmpty();
    };
    FormCreate();
    setKeyPreview(true);
    PageControl->setCurrentWidget(TabCaixas);
    AtualizaDocumentos();
}

TFCadArquivo::~TFCadArquivo() = default;

void TFCadArquivo::montaTela()
{
    setObjectName(QStringLiteral("FCadArquivo"));
    setWindowTitle(QStringLiteral("Arquivo de Documentos"));
    Qry->setSql(QStringLiteral("select * from dbo.arquivo_caixas where cod_caixa = :cod_caixa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ARQUIVO_CAIXAS"));

    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), ToolBar);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Imprimir->setEnabled(false);
    // Inserts before the second action from the end, so the last two stay last: with 8 actions the
    // button goes before index 6. With fewer than two, value() gives null and Qt appends the
    // button.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 2), Imprimir);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(montaAbaCaixas(), QStringLiteral("Caixas"));
    PageControl->addTab(montaAbaSacos(), QStringLiteral("Sacos"));
    PageControl->addTab(montaAbaDocumentos(), QStringLiteral("Documentos"));
    PageControl->addTab(montaAbaRearquivamento(), QStringLiteral("Rearquivamento"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);
    // The panel below the documents is created on the first visit to their tab, not with the
    // screen.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == TabDocumentos)
            CriaArquivoXMalote();
    });
    resize(900, 640);
}

// The box and bag edits belong to the filing import, Importar2. Importar3 takes documents out and
// doesn't read them.
TPainelArquivo* TFCadArquivo::montaAbaRearquivamento()
{
    TabRearquivamento = new TPainelArquivo;
    TabRearquivamento->setObjectName(QStringLiteral("TabRearquivamento"));
    auto* grade = new QGridLayout(TabRearquivamento);
    EdtCaixaRearq = CriaEdit(TabRearquivamento, QStringLiteral("EdtCaixaRearq"));
    EdtSacoRearq = CriaEdit(TabRearquivamento, QStringLiteral("EdtSacoRearq"));
    for (QLineEdit* edit : {EdtCaixaRearq, EdtSacoRearq}) {
        // Importar2Click converts these texts with toInt, which would turn anything but a number
        // into 0.
        AceitaSoDigitos(edit);
        edit->setMaximumWidth(90);
    }
    Importar2 = CriaBotao(TabRearquivamento, QStringLiteral("Importar2"), QStringLiteral("Importar"));
    Importar3 = CriaBotao(TabRearquivamento, QStringLiteral("Importar3"), QStringLiteral("Importar"));
    grade->addWidget(new QLabel(QStringLiteral("Arquivar em Lote"), TabRearquivamento), 0, 0);
    grade->addWidget(Importar2, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Caixa"), TabRearquivamento), 1, 0);
    grade->addWidget(EdtCaixaRearq, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Saco"), TabRearquivamento), 2, 0);
    grade->addWidget(EdtSacoRearq, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Desarquivar em Lote"), TabRearquivamento), 3, 0);
    grade->addWidget(Importar3, 3, 1);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(4, 1);
    AoClicar(Importar2, this, [this] { Importar2Click(); });
    AoClicar(Importar3, this, [this] { Importar3Click(); });
    return TabRearquivamento;
}

// Creates the panel once. Later visits find the pointer set and return, so the panel keeps its
// contents when the clerk changes tabs.
void TFCadArquivo::CriaArquivoXMalote()
{
    if (ArquivoXMalote)
        return;
    ArquivoXMalote = new TFCadArquivoXMalote(PnMalote);
    ArquivoXMalote->DefineFormArquivo(this);
    // Relies on montaAbaDocumentos having given PnMalote its layout.
    PnMalote->layout()->addWidget(ArquivoXMalote);
}

// Code, user and opening date are read-only because IncluirClick fills them; the clerk types only
// the description.
QWidget* TFCadArquivo::montaAbaCaixas()
{
    TabCaixas = new QWidget;
    TabCaixas->setObjectName(QStringLiteral("TabCaixas"));
    auto* campos = new QWidget(TabCaixas);
    campos->setObjectName(QStringLiteral("PainelCaixa"));
    DeclaraCampos(
        {
            {{.campo = "COD_CAIXA", .rotulo = "Caixa", .tipo = TipoCampo::Leitura, .nome = "DBEdt_CodCaixa", .largura = 8},
             {.campo = "DESCRICAO", .rotulo = "Descrição", .nome = "DBEdt_Descricao", .colunas = 3}},
            {{.campo = "USUARIO", .rotulo = "Usuário", .tipo = TipoCampo::Leitura, .nome = "DBEdt_Usuario", .largura = 10},
             {.campo = "DATA_ABERTURA", .rotulo = "Data Abertura", .tipo = TipoCampo::Leitura,
              .nome = "DBEdt_DataAbertura", .largura = 16}},
        },
        campos);
    auto* layout = new QVBoxLayout(TabCaixas);
    layout->addWidget(campos);
    layout->addWidget(montaPesquisa(TabCaixas));
    layout->addStretch();
    return TabCaixas;
}

// The search box works apart from the box record: it is filled by the clerk, answered by
// BitBtn5Click, and stays usable while no box is open.
TPainelArquivo* TFCadArquivo::montaPesquisa(QWidget* pai)
{
    GB_Pesquisa = new TPainelArquivo(pai);
    GB_Pesquisa->setObjectName(QStringLiteral("GB_Pesquisa"));
    auto* caixa = new QGroupBox(QStringLiteral("Pesquisa de Documentos"), GB_Pesquisa);
    auto* grade = new QGridLayout(caixa);
    auto* tipos = new QHBoxLayout;
    RG_TipoDocto = new QButtonGroup(caixa);
    RG_TipoDocto->setObjectName(QStringLiteral("RG_TipoDocto"));
    for (int i = 0; i < 5; ++i) {
        auto* opcao = new QRadioButton(QString::fromLatin1(kTiposDocumentoArquivo[i].legenda), caixa);
        opcao->setObjectName(QStringLiteral("RG_TipoDocto_") + QString::fromLatin1(kTiposDocumentoArquivo[i].letra));
        opcao->setChecked(i == 0);
        // The button id is the index into kTiposDocumentoArquivo, so the order of that table is
        // the order on screen.
        RG_TipoDocto->addButton(opcao, i);
        tipos->addWidget(opcao);
    }
    grade->addLayout(tipos, 0, 0, 1, 4);
    Edt_Empresa = CriaEdit(caixa, QStringLiteral("Edt_Empresa"));
    Edt_Documento = CriaEdit(caixa, QStringLiteral("Edt_Documento"));
    BitBtn5 = CriaBotao(caixa, QStringLiteral("BitBtn5"), QStringLiteral("Pesquisar"));
    grade->addWidget(CriaRotulo(caixa, QStringLiteral("Lbl_PesqEmpresa"), QStringLiteral("Empresa"), true), 1, 0);
    grade->addWidget(CriaRotulo(caixa, QStringLiteral("Lbl_PesqDocumento"), QStringLiteral("Documento"), true), 1, 1);
    grade->addWidget(Edt_Empresa, 2, 0);
    grade->addWidget(Edt_Documento, 2, 1);
    grade->addWidget(BitBtn5, 2, 2);
    // These four edits only show the answer of BitBtn5Click, hence read-only.
    EdtLacre = CriaEdit(caixa, QStringLiteral("EdtLacre"), true);
    edtStatus = CriaEdit(caixa, QStringLiteral("edtStatus"), true);
    Edt_Caixa = CriaEdit(caixa, QStringLiteral("Edt_Caixa"), true);
    Edt_Saco = CriaEdit(caixa, QStringLiteral("Edt_Saco"), true);
    grade->addWidget(new QLabel(QStringLiteral("Lacre"), caixa), 3, 0);
    grade->addWidget(new QLabel(QStringLiteral("Status"), caixa), 3, 1);
    grade->addWidget(EdtLacre, 4, 0);
    grade->addWidget(edtStatus, 4, 1);
    auto* localizacao = new QGroupBox(QStringLiteral("Localização"), caixa);
    auto* local = new QGridLayout(localizacao);
    local->addWidget(new QLabel(QStringLiteral("Caixa"), localizacao), 0, 0);
    local->addWidget(new QLabel(QStringLiteral("Saco"), localizacao), 0, 1);
    local->addWidget(Edt_Caixa, 1, 0);
    local->addWidget(Edt_Saco, 1, 1);
    grade->addWidget(localizacao, 3, 2, 2, 2);
    auto* layout = new QVBoxLayout(GB_Pesquisa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caixa);

    AoClicar(BitBtn5, this, [this] { BitBtn5Click(); });
    connect(RG_TipoDocto, &QButtonGroup::idClicked, this, [this] { Edt_Empresa->setEnabled(true); });
    // The box and bag shown belong to the document searched last, so they are cleared as soon as
    // the focus reaches the number edit. This also drops an old location when a search without a
    // result moves the focus there. Being a signal of the whole application, it fires for other
    // windows too, and the comparison filters those out.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora == Edt_Documento) {
            Edt_Caixa->clear();
            Edt_Saco->clear();
        }
    });
    return GB_Pesquisa;
}

QWidget* TFCadArquivo::montaAbaSacos()
{
    TabSacos = new QWidget;
    TabSacos->setObjectName(QStringLiteral("TabSacos"));
    auto* layout = new QVBoxLayout(TabSacos);
    auto* cabecalho = new QHBoxLayout;
    Edt_CaixaSaco = CriaEdit(TabSacos, QStringLiteral("Edt_CaixaSaco"), true);
    Edt_DescricaoCaixa = CriaEdit(TabSacos, QStringLiteral("Edt_DescricaoCaixa"), true);
    cabecalho->addWidget(new QLabel(QStringLiteral("Caixa"), TabSacos));
    cabecalho->addWidget(Edt_CaixaSaco);
    cabecalho->addWidget(Edt_DescricaoCaixa, 1);
    layout->addLayout(cabecalho);
    // The list follows the box through COD_CAIXA, which both filters the query and is copied into
    // new rows. The save procedure hands the bag's final code back in the parameter named by
    // retornoLinha.
    Sacos = new TListaDetalhe(
        this,
        {.sufixo = "1",
         .sql = "select * from dbo.arquivo_sacos where cod_caixa = :cod_caixa order by cod_saco",
         .procedimento = "STORED_IAE_ARQUIVO_SACOS",
         .ligacoes = {{"COD_CAIXA", "COD_CAIXA"}},
         .chaveMestre = "COD_CAIXA",
         .campoLinha = "COD_SACO",
         .retornoLinha = "@RETORNACODSACO",
         .colunas = {{.fieldName = "COD_SACO", .title = "Saco", .width = 60},
                     {.fieldName = "DESCRICAO", .title = S("Descrição"), .width = 300}},
         .campos = {{{.campo = "COD_SACO", .rotulo = "Saco", .tipo = TipoCampo::Leitura, .nome = "DBEdt_CodSaco",
                      .largura = 6},
                     {.campo = "DESCRICAO", .rotulo = S("Descrição"), .nome = "DBEdt_DescricaoSaco", .colunas = 3}}}},
        TabSacos);
    Sacos->Grade->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    layout->addWidget(Sacos, 1);

    // The bag count is checked before the row is started.
    QObject::disconnect(Sacos->Incluir, &QPushButton::clicked, nullptr, nullptr);
    // With the list's own handler disconnected, Incluir1Click has to call Sacos->IncluirClick
    // itself once it has a code.
    AoClicar(Sacos->Incluir, this, [this] { Incluir1Click(); });
    connect(Sacos, &TListaDetalhe::estadoMudou, this, [this] {
        AtualizaAbas();
        AtualizaDocumentos();
    });
    // Moves are followed only while browsing; a bag being typed has no documents to list yet.
    connect(Sacos->Qry, &korv::db::Dataset::scrolled, this, [this] {
        if (Sacos->Qry->state() == korv::db::DatasetState::Browse)
            ExecutaAcao(this, [this] { AbreDocumentosDoSaco(); });
    });
    // Starting to type a bag makes SacoAtual return 0, which closes the document list; going back
    // to browsing opens it again for the current bag.
    connect(Sacos->Qry, &korv::db::Dataset::stateChanged, this, [this] {
        ExecutaAcao(this, [this] { AbreDocumentosDoSaco(); });
    });
    return TabSacos;
}

TPainelArquivo* TFCadArquivo::montaAbaDocumentos()
{
    TabDocumentos = new TPainelArquivo;
    TabDocumentos->setObjectName(QStringLiteral("TabDocumentos"));
    auto* layout = new QVBoxLayout(TabDocumentos);
    auto* barra = new QToolBar(TabDocumentos);
    barra->setObjectName(QStringLiteral("ToolBar2"));
    Incluir2 = CriaBotao(barra, QStringLiteral("Incluir2"), QStringLiteral("&Incluir"));
    Excluir2 = CriaBotao(barra, QStringLiteral("Excluir2"), QStringLiteral("&Excluir"));
    Gravar2 = CriaBotao(barra, QStringLiteral("Gravar2"), QStringLiteral("&Gravar"));
    Cancelar2 = CriaBotao(barra, QStringLiteral("Cancelar2"), QStringLiteral("&Cancelar"));
    Importar = CriaBotao(barra, QStringLiteral("Importar"), S("&Trânsito"));
    btnArqImg = CriaBotao(barra, QStringLiteral("btnArqImg"), QStringLiteral("&Imagem"));
    for (QPushButton* botao : {Incluir2, Excluir2, Gravar2, Cancelar2, Importar, btnArqImg})
        barra->addWidget(botao);
    AoClicar(btnArqImg, this, [this] { btnArqImgClick(); });
    AoClicar(Importar, this, [this] { ImportarClick(); });
    layout->addWidget(barra);

    auto* campos = new QWidget(TabDocumentos);
    auto* grade = new QGridLayout(campos);
    GB_TipoDocto = new QGroupBox(QStringLiteral("Tipo de Doc."), campos);
    GB_TipoDocto->setObjectName(QStringLiteral("GB_TipoDocto"));
    auto* tipos = new QHBoxLayout(GB_TipoDocto);
    DBR_TipoDocto = new QButtonGroup(GB_TipoDocto);
    DBR_TipoDocto->setObjectName(QStringLiteral("DBR_TipoDocto"));
    for (int i = 0; i < 5; ++i) {
        auto* opcao = new QRadioButton(QString::fromLatin1(kTiposDocumentoArquivo[i].legenda), GB_TipoDocto);
        opcao->setObjectName(QStringLiteral("DBR_TipoDocto_") + QString::fromLatin1(kTiposDocumentoArquivo[i].letra));
        // The id is again the index into kTiposDocumentoArquivo; DBR_TipoDoctoClick and
        // MostraDocumento both rely on it.
        DBR_TipoDocto->addButton(opcao, i);
        tipos->addWidget(opcao);
    }
    grade->addWidget(GB_TipoDocto, 0, 0, 1, 4);
    Lbl_Empresa = CriaRotulo(campos, QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa"), true);
    DBEdt_Empresa = CriaEdit(campos, QStringLiteral("DBEdt_Empresa"));
    DBEdt_Empresa->setMaxLength(3);
    DBEdt_Documento = CriaEdit(campos, QStringLiteral("DBEdt_Documento"));
    DBEdt_Documento->setMaxLength(20);
    DBEdit8 = CriaEdit(campos, QStringLiteral("DBEdit8"), true);
    DBEdit7 = CriaEdit(campos, QStringLiteral("DBEdit7"), true);
    grade->addWidget(Lbl_Empresa, 1, 0);
    grade->addWidget(CriaRotulo(campos, QStringLiteral("Lbl_Documento"), QStringLiteral("Documento"), true), 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data Abertura"), campos), 1, 2);
    grade->addWidget(new QLabel(S("Usuário Arquivo"), campos), 1, 3);
    grade->addWidget(DBEdt_Empresa, 2, 0);
    grade->addWidget(DBEdt_Documento, 2, 1);
    grade->addWidget(DBEdit8, 2, 2);
    grade->addWidget(DBEdit7, 2, 3);

    Lbl_Data_Entrega = new QLabel(QStringLiteral("Data Entrega"), campos);
    Lbl_Data_Entrega->setObjectName(QStringLiteral("Lbl_Data_Entrega"));
    // The 1 in this Delphi-style mask keeps the separators in the value, so an untouched edit
    // isn't an empty text. That is why readers compare it with kDataVazia as well as asking
    // isBlank.
    Edt_Data_Entrega = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000 99:99;1;_"), campos);
    Edt_Data_Entrega->setObjectName(QStringLiteral("Edt_Data_Entrega"));
    Lbl_Recebedor = new QLabel(QStringLiteral("Recebedor"), campos);
    Lbl_Recebedor->setObjectName(QStringLiteral("Lbl_Recebedor"));
    Edt_Recebedor = CriaEdit(campos, QStringLiteral("Edt_Recebedor"));
    Edt_Recebedor->setMaxLength(20);
    DBCMbBoxAnexo = new QComboBox(campos);
    DBCMbBoxAnexo->setObjectName(QStringLiteral("DBCMbBoxAnexo"));
    DBCMbBoxAnexo->addItems({QStringLiteral("SIM"), S("NÃO")});
    dbCkFiscal = new QCheckBox(QStringLiteral("Via Fiscal"), campos);
    dbCkFiscal->setObjectName(QStringLiteral("dbCkFiscal"));
    grade->addWidget(Lbl_Data_Entrega, 3, 0);
    grade->addWidget(Lbl_Recebedor, 3, 1);
    grade->addWidget(new QLabel(QStringLiteral("Anexo"), campos), 3, 2);
    grade->addWidget(Edt_Data_Entrega, 4, 0);
    grade->addWidget(Edt_Recebedor, 4, 1);
    grade->addWidget(DBCMbBoxAnexo, 4, 2);
    grade->addWidget(dbCkFiscal, 4, 3);
    // The fields of type "A" take grid rows 5 to 10, below the common ones.
    montaCamposAWB(campos, grade, 5);
    layout->addWidget(campos);

    Qry_View_Arquivo_Documentos = new korv::db::Dataset(this);
    Qry_View_Arquivo_Documentos->setObjectName(QStringLiteral("Qry_View_Arquivo_Documentos"));
    Qry_View_Arquivo_Documentos->setConnection(FDMDataBase->ADODatabase);
    // AbreDocumentosDoSaco sets the two parameters by position, box first and bag second, so their
    // order in this text matters.
    Qry_View_Arquivo_Documentos->setSql(
        QStringLiteral("select * from dbo.view_arquivo_documentos where cod_caixa = :cod_caixa and cod_saco = :cod_saco "
                       "order by data_arquivo"));
    DBGrid1 = CriaGradeLista(TabDocumentos, QStringLiteral("DBGrid1"), Qry_View_Arquivo_Documentos,
                             {{.fieldName = "TIPO_DOCTO", .title = "Tipo", .width = 60, .shownAs = LegendaTipoDocumento},
                              {.fieldName = "EMP_DOCTO", .title = "Empresa", .width = 60},
                              {.fieldName = "NUM_DOCTO", .title = "No. Documento", .width = 140},
                              {.fieldName = "DATA_ARQUIVO", .title = "Data Arquivo", .width = 130},
                              {.fieldName = "USUARIO_ARQUIVO", .title = S("Usuário Arquivo"), .width = 100},
                              {.fieldName = "ANEXO", .title = "ANEXO", .width = 50},
                              {.fieldName = "TP_MALOTE_FISCAL", .title = "M.Fiscal", .width = 60,
                               .markTexts = {S("SIM"), S("NÃO")}}});
    layout->addWidget(DBGrid1, 1);
    PnMalote = new QWidget(TabDocumentos);
    PnMalote->setObjectName(QStringLiteral("PnMalote"));
    // Empty until CriaArquivoXMalote adds its panel, but the layout must already exist by then.
    new QVBoxLayout(PnMalote);
    PnMalote->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PnMalote);

    AoClicar(Incluir2, this, [this] { Incluir2Click(); });
    AoClicar(Excluir2, this, [this] { Excluir2Click(); });
    AoClicar(Gravar2, this, [this] { Gravar2Click(); });
    AoClicar(Cancelar2, this, [this] { Cancelar2Click(); });
    // idClicked comes from the clerk's clicks and not from setChecked, so MostraDocumento can
    // check a button without starting another change of type.
    connect(DBR_TipoDocto, &QButtonGroup::idClicked, this,
            [this](int indice) { ExecutaAcao(this, [this, indice] { DBR_TipoDoctoClick(indice); }); });
    // Kept in the model whenever the edit is left, independently of the document being typed.
    AoSair(DBEdt_Empresa, this, [this] { m_arquivo->ultimaEmpresaDigitada = DBEdt_Empresa->text().trimmed(); });
    AoSair(DBEdt_Documento, this, [this] { DBEdt_DocumentoExit(); });
    AoSair(EdtChaveAcesso, this, [this] { EdtChaveAcessoExit(); });
    AoSair(Edt_Data_Entrega, this, [this] { Edt_Data_EntregaExit(); });
    return TabDocumentos;
}

// Lays the fields out on six rows from `linha` on: tax number labels and edits, value labels and
// edits, then the access key's label and edit. A caller adding rows below must start at linha + 6.
void TFCadArquivo::montaCamposAWB(QWidget* pai, QGridLayout* grade, int linha)
{
    edtCNPJexpedidor = CriaEdit(pai, QStringLiteral("edtCNPJexpedidor"), true);
    edtCNPJdestinatario = CriaEdit(pai, QStringLiteral("edtCNPJdestinatario"), true);
    edtCNPJterceiro = CriaEdit(pai, QStringLiteral("edtCNPJterceiro"), true);
    edtAliquota = CriaEdit(pai, QStringLiteral("edtAliquota"));
    edtValorICMS = CriaEdit(pai, QStringLiteral("edtValorICMS"));
    edtValorAWB = CriaEdit(pai, QStringLiteral("edtValorAWB"));
    EdtChaveAcesso = CriaEdit(pai, QStringLiteral("EdtChaveAcesso"));
    // A CT-e access key has 44 digits.
    EdtChaveAcesso->setMaxLength(44);
    Lbl_ChaveAcesso = new QLabel(QStringLiteral("CHAVE ACESSO CT-E"), pai);
    Lbl_ChaveAcesso->setObjectName(QStringLiteral("Lbl_ChaveAcesso"));
    const std::pair<const char*, QLineEdit*> cnpjs[] = {
        {"Expedidor", edtCNPJexpedidor}, {"Destinatário", edtCNPJdestinatario}, {"Pagador Teceiro", edtCNPJterceiro}};
    const char* botoes[] = {"SB_PesqExpedidor", "SB_PesqDestinatario", "SB_PesqTerceiro"};
    for (int i = 0; i < 3; ++i) {
        grade->addWidget(new QLabel(S(cnpjs[i].first), pai), linha, i);
        auto* linhaEdit = new QHBoxLayout;
        linhaEdit->addWidget(cnpjs[i].second);
        QAbstractButton* pesquisa = CriaBotaoPesquisa(pai, QString::fromLatin1(botoes[i]), QStringLiteral("Pesquisar"));
        QLineEdit* edit = cnpjs[i].second;
        // The edit's pointer is captured by value because the array it comes from no longer exists
        // when the click arrives. These edits are read-only, so by hand they can be filled only
        // through this search.
        AoClicar(pesquisa, this, [edit] {
            CursorEspera espera;
            edit->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")));
        });
        linhaEdit->addWidget(pesquisa);
        grade->addLayout(linhaEdit, linha + 1, i);
    }
    grade->addWidget(new QLabel(S("Alíq."), pai), linha + 2, 0);
    grade->addWidget(new QLabel(QStringLiteral("Vl. ICMS"), pai), linha + 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Tot. AWB"), pai), linha + 2, 2);
    grade->addWidget(edtAliquota, linha + 3, 0);
    grade->addWidget(edtValorICMS, linha + 3, 1);
    grade->addWidget(edtValorAWB, linha + 3, 2);
    grade->addWidget(Lbl_ChaveAcesso, linha + 4, 0);
    grade->addWidget(EdtChaveAcesso, linha + 5, 0, 1, 3);
}

// ---- Boxes -------------------------------------------------------------------------------------

void TFCadArquivo::IncluirClick()
{
    // Runs before the base class starts the record, so the bags and documents of the previous box
    // don't stay listed beside the new one. The box query may also be closed here, as it isn't
    // being edited yet.
    FechaListas();
    TFCadModel::IncluirClick();
    // The defaults need the new record that the base call has started; set before it, they would
    // go to another row or fail.
    Qry->fieldByName(QStringLiteral("COD_CAIXA")).setValue(m_arquivo->ProximaCaixa());
    Qry->fieldByName(QStringLiteral("DATA_ABERTURA")).setValue(QDateTime::currentDateTime());
    // Only the first ten characters of the user name are kept: "ADMINISTRADOR" is stored as
    // "ADMINISTRA".
    Qry->fieldByName(QStringLiteral("USUARIO")).setValue(UsuarioLogadoCurto.left(10));
    AtualizaAbas();
    if (QWidget* descricao = Controle(QStringLiteral("DESCRICAO")))
        descricao->setFocus();
}

void TFCadArquivo::GravarClick()
{
    TFCadModel::GravarClick();
    // The bags were closed when a new box was started, so they are opened again for the box just
    // saved.
    Sacos->Abre();
    AtualizaAbas();
    AtualizaDocumentos();
}

void TFCadArquivo::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Brings back the tabs that were hidden while the box was typed.
    AtualizaAbas();
}

void TFCadArquivo::ExcluirClick()
{
    if (!ExcluiComPergunta(S("- Confirma exclusão da Caixa ?")))
        return;
    // Reached only after the box is really gone; its bags and documents must not stay on screen.
    FechaListas();
    AtualizaAbas();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadArquivo::PesquisarClick()
{
    TFCadModel::PesquisarClick();
    // An empty return value means that no box was picked, so the lists are closed instead of
    // showing bags that match no box.
    if (RetornoPesquisa1.isEmpty())
        FechaListas();
    else
        Sacos->Abre();
    LimpaPesquisa();
    // Comes after the bags are opened or closed, because it reads the current bag from them.
    AbreDocumentosDoSaco();
    AtualizaAbas();
}

void TFCadArquivo::ImprimirClick()
{
    MensagemSistema(this, QStringLiteral("Coloque o formulário de etiquetas."), MB_ICONINFORMATION);
}

// The base class switches the fields with the state of the box record. The search, document and
// re-archiving panels don't depend on that state, so they are enabled again, and
// AtualizaDocumentos then decides control by control inside the document tab.
void TFCadArquivo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    GB_Pesquisa->setEnabled(true);
    TabDocumentos->setEnabled(true);
    TabRearquivamento->setEnabled(true);
    AtualizaDocumentos();
}

void TFCadArquivo::FechaListas()
{
    // Closing the bags first makes SacoAtual return 0, so the AtualizaDocumentos call at the end
    // disables the document buttons.
    Sacos->Fecha();
    Qry_View_Arquivo_Documentos->close();
    // A box being typed stays open, since closing its query would drop the record.
    if (Qry->isActive() && !EmEdicao(*Qry))
        Qry->close();
    Edt_CaixaSaco->clear();
    Edt_DescricaoCaixa->clear();
    AtualizaDocumentos();
}

// Only the tab of the record being typed is shown while it is typed.
void TFCadArquivo::AtualizaAbas()
{
    // While a bag is typed, for example, caixa and documento are false and saco is true, so only
    // the bags' tab is shown. With nothing being typed `algum` is false and all four tabs are
    // shown.
    const bool caixa = EmEdicao(*Qry);
    const bool saco = Sacos->EmEdicao();
    const bool documento = m_incluindo;
    const bool algum = caixa || saco || documento;
    PageControl->setTabVisible(PageControl->indexOf(TabCaixas), !algum || caixa);
    PageControl->setTabVisible(PageControl->indexOf(TabSacos), !algum || saco);
    PageControl->setTabVisible(PageControl->indexOf(TabDocumentos), !algum || documento);
    // Re-archiving has no record of its own to type, so it is hidden during any typing.
    PageControl->setTabVisible(PageControl->indexOf(TabRearquivamento), !algum);
    // The header above the bags repeats the box, and is refreshed here because most changes of the
    // box end in this method.
    Edt_CaixaSaco->setText(CampoAtual(*Qry, QStringLiteral("COD_CAIXA")));
    Edt_DescricaoCaixa->setText(CampoAtual(*Qry, QStringLiteral("DESCRICAO")));
}

void TFCadArquivo::LimpaPesquisa()
{
    for (QLineEdit* edit : {Edt_Empresa, Edt_Documento, Edt_Caixa, Edt_Saco})
        edit->clear();
}

// ---- Check-out ----------------------------------------------------------------------------------

void TFCadArquivo::ImportarClick()
{
    korv::db::Dataset& lista = *Qry_View_Arquivo_Documentos;
    // The checks are in this order because an inactive dataset has no rows to ask about.
    if (!lista.isActive() || lista.isEmpty())
        return;
    // A null date is passed on as an invalid QDateTime, the "no date" of this screen, so the
    // dialog can tell whether the document already left or was delivered.
    const auto data = [&lista](const char* campo) {
        const korv::db::Field& f = lista.fieldByName(QLatin1String(campo));
        return f.isNull() ? QDateTime() : f.asDateTime();
    };
    const TSaidaDocumento saida{.caixa = lista.fieldByName(QStringLiteral("COD_CAIXA")).asInteger(),
                                .saco = lista.fieldByName(QStringLiteral("COD_SACO")).asInteger(),
                                .tipo = lista.fieldByName(QStringLiteral("TIPO_DOCTO")).asString(),
                                .empresa = lista.fieldByName(QStringLiteral("EMP_DOCTO")).asString(),
                                .numero = lista.fieldByName(QStringLiteral("NUM_DOCTO")).asString(),
                                .dataSaida = data("DATA_SAIDA"),
                                .responsavel = lista.fieldByName(QStringLiteral("USUARIO_SAIDA")).asString(),
                                .dataEntrega = data("DATA_ENTREGA")};
    // Taken before the dialog, as reopening the list loses the current row.
    const int linha = lista.recNo();
    auto dialogo = TFSaidaDocumento::CriaSaidaDocumento(this, *this, saida);
    dialogo->execModal();
    // Nothing was saved, so the list and its current row are left as they are.
    if (!dialogo->Gravado())
        return;
    AbreDocumentosDoSaco();
    // The row is found again by position, not by document, and only when it still exists: row 5 is
    // restored in a list of 5 but not in one of 4, where the row chosen by the open remains.
    if (linha > 0 && linha <= lista.recordCount())
        lista.setRecNo(linha);
}

// ---- Image ------------------------------------------------------------------------------------

void TFCadArquivo::btnArqImgClick()
{
    const int indice = DBR_TipoDocto->checkedId();
    // checkedId gives -1 when no type is checked, which must not index the type table.
    if (indice < 0) {
        MensagemSistema(this, QStringLiteral("Selecione o tipo de documento!"), MB_ICONINFORMATION);
        return;
    }
    // Built from the controls rather than from m_doc, so the name follows what the clerk sees at
    // this moment.
    const QString nome = NomeImagemDocumento(QString::fromLatin1(kTiposDocumentoArquivo[indice].letra),
                                             DBEdt_Empresa->text(), DBEdt_Documento->text());
    if (nome.isEmpty()) {
        MensagemSistema(this, S("É necessário informar o número do documento!"), MB_ICONINFORMATION);
        return;
    }
    try {
        TFCadArqImg dialogo(this);
        // The scan dialog derives its file name from this, so it is given before the dialog runs.
        dialogo.DefineNome(nome);
        dialogo.execModal();
    } catch (const std::exception&) {
        // Without the dialog, an image file already on disk is sent under its own name.
        const QString arquivo = korv::ui::DialogHost::openFileName(
            this, QStringLiteral("Imagem do documento"), {}, QStringLiteral("Arquivos de Imagem (*.jpg);;Arquivos de GIF (*.gif)"));
        if (!arquivo.isEmpty())
            EnviaImagemDocumento(this, arquivo);
    }
}

// ---- Re-archiving sheets ---------------------------------------------------------------------

namespace {

// Both sheets are loaded into the same table; what differs is the columns each one has and the
// procedure that processes them.
LayoutImportacao LayoutRearquivamento(QStringList colunas, const QString& procedimento)
{
    return {.nome = QStringLiteral("REARQUIVAMENTO"),
            .tabelaReal = QStringLiteral("dbo.planilha_rearquivamento"),
            .colunas = std::move(colunas),
            .procedimento = procedimento};
}

}  // namespace

// Files the documents of a sheet into the one box and bag typed on the tab, then lists the current
// bag again in case it received some.
void TFCadArquivo::Importar2Click()
{
    LayoutImportacao layout = LayoutRearquivamento(
        {QStringLiteral("TIPO"), QStringLiteral("EMPRESA"), QStringLiteral("DOCUMENTO"), QStringLiteral("DATA"),
         QStringLiteral("CRITICA"), QStringLiteral("CAIXA"), QStringLiteral("SACO")},
        QStringLiteral("STORED_IMPORTA_REARQUIVA_DOCUMENTO"));
    // Read at the click and handed over in this order: box, bag, user. An empty edit gives 0 here,
    // but podeImportar refuses the import in that case.
    layout.argumentos = {EdtCaixaRearq->text().toInt(), EdtSacoRearq->text().toInt(), UsuarioLogadoCurto};
    // Asked by the import through this hook; false stops it after the clerk has been told what is
    // missing.
    layout.podeImportar = [this] {
        if (!EdtCaixaRearq->text().trimmed().isEmpty() && !EdtSacoRearq->text().trimmed().isEmpty())
            return true;
        MensagemSistema(this, QStringLiteral("Os campos de caxa e saco devem estar preenchidos!"), MB_ICONINFORMATION);
        return false;
    };
    if (ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, layout))
        AbreDocumentosDoSaco();
}

// Taking documents out needs only type, company and number, so no arguments and no check are set.
void TFCadArquivo::Importar3Click()
{
    const LayoutImportacao layout = LayoutRearquivamento(
        {QStringLiteral("TIPO"), QStringLiteral("EMPRESA"), QStringLiteral("DOCUMENTO")},
        QStringLiteral("STORED_IMPORTA_DESARQUIVA_DOCUMENTO"));
    if (ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, layout))
        AbreDocumentosDoSaco();
}

// ---- Bags --------------------------------------------------------------------------------------

int TFCadArquivo::CaixaAtual() const
{
    // A text that isn't a number becomes 0, so callers get 0 when there is no box code.
    return CampoAtual(*Qry, QStringLiteral("COD_CAIXA")).toInt();
}

// Zero means that there is no bag to work with: the list is closed, empty, or its row is still
// being typed and has no final code. The document list and its buttons all depend on this answer.
int TFCadArquivo::SacoAtual() const
{
    if (!Sacos->Qry->isActive() || Sacos->Qry->isEmpty() || Sacos->EmEdicao())
        return 0;
    return CampoAtual(*Sacos->Qry, QStringLiteral("COD_SACO")).toInt();
}

void TFCadArquivo::Incluir1Click()
{
    // The code shown is the next free one now; the save gives the one that is free then.
    const std::optional<int> proximo = m_arquivo->ProximoSaco(CaixaAtual());
    // Without a next code no bag may be started, and the list is left untouched.
    if (!proximo)
        return;
    Sacos->IncluirClick();
    // The row exists only after IncluirClick, so the code is written after it.
    Sacos->Qry->fieldByName(QStringLiteral("COD_SACO")).setValue(*proximo);
    AtualizaAbas();
}

void TFCadArquivo::AbreDocumentosDoSaco()
{
    // Closed in every case, so without a current bag the list stays closed instead of showing the
    // previous bag's documents.
    Qry_View_Arquivo_Documentos->close();
    const int saco = SacoAtual();
    if (saco != 0) {
        // The parameters go by their place in the query: box 12 and bag 3 give params 12 and 3.
        Qry_View_Arquivo_Documentos->params()[0].value = CaixaAtual();
        Qry_View_Arquivo_Documentos->params()[1].value = saco;
        Qry_View_Arquivo_Documentos->open();
    }
    AtualizaDocumentos();
}

// ---- Documents ---------------------------------------------------------------------------------

void TFCadArquivo::AtualizaDocumentos()
{
    // Everything below is derived from two facts, a current bag and m_incluindo, so this can be
    // called at any time and as often as needed. Call it after changing either one.
    const bool temSaco = SacoAtual() != 0;
    Incluir2->setEnabled(temSaco && !m_incluindo);
    // isActive is tested first so that isEmpty is asked only of an open list. Deleting and
    // checking out need a row, while adding needs only the bag.
    Excluir2->setEnabled(temSaco && !m_incluindo && Qry_View_Arquivo_Documentos->isActive() &&
                         !Qry_View_Arquivo_Documentos->isEmpty());
    Gravar2->setEnabled(m_incluindo);
    Cancelar2->setEnabled(m_incluindo);
    Importar->setEnabled(temSaco && !m_incluindo && Qry_View_Arquivo_Documentos->isActive() &&
                         !Qry_View_Arquivo_Documentos->isEmpty());
    for (QWidget* campo : std::initializer_list<QWidget*>{GB_TipoDocto, DBEdt_Documento, DBCMbBoxAnexo, dbCkFiscal})
        campo->setEnabled(m_incluindo);
    // The tax numbers, rate, values and access key belong to type "A" alone, and m_doc.tipo must
    // be up to date before this runs.
    const bool awb = m_incluindo && m_doc.tipo == QLatin1String("A");
    for (QWidget* campo : std::initializer_list<QWidget*>{edtCNPJexpedidor, edtCNPJdestinatario, edtCNPJterceiro,
                                                           edtAliquota, edtValorICMS, edtValorAWB, EdtChaveAcesso})
        campo->setEnabled(awb);
    // The search buttons have no members and are found by the SB_Pesq prefix of their names.
    // Renaming one would leave it out, and another button below this tab with that prefix would be
    // switched along with them.
    for (QAbstractButton* botao : TabDocumentos->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^SB_Pesq"))))
        botao->setEnabled(awb);
    Lbl_ChaveAcesso->setVisible(awb);
    EdtChaveAcesso->setVisible(awb);
    MostraEntrega();
}

// Two flags of m_doc act separately: entregaLiberada controls the labels and the locked look,
// entregaSomenteLeitura whether the edits take typing. Without a document being typed both edits
// are disabled whatever the flags say.
void TFCadArquivo::MostraEntrega()
{
    const bool liberada = m_incluindo && m_doc.entregaLiberada;
    Lbl_Data_Entrega->setEnabled(liberada);
    Lbl_Recebedor->setEnabled(liberada);
    const bool editavel = m_incluindo && !m_doc.entregaSomenteLeitura;
    Edt_Data_Entrega->setReadOnly(!editavel);
    Edt_Recebedor->setReadOnly(!editavel);
    Edt_Data_Entrega->setEnabled(m_incluindo);
    Edt_Recebedor->setEnabled(m_incluindo);
    korv::ui::setLockedLook(Edt_Data_Entrega, !liberada);
    korv::ui::setLockedLook(Edt_Recebedor, !liberada);
}

// Copies the edits into m_doc but leaves out the type, which IniciaDocumento and EscolheTipo deal
// with, and the filing date and user, which are only displayed.
void TFCadArquivo::LeDocumento()
{
    m_doc.empresa = DBEdt_Empresa->text().trimmed();
    m_doc.numero = DBEdt_Documento->text().trimmed();
    m_doc.anexo = DBCMbBoxAnexo->currentText();
    m_doc.viaFiscal = dbCkFiscal->isChecked();
    m_doc.recebedor = Edt_Recebedor->text().trimmed();
    const QString data = Edt_Data_Entrega->value();
    // An empty edit and an impossible date such as 31/02 both end as an invalid QDateTime.
    // Gravar2Click looks at the edit again to tell them apart.
    m_doc.dataEntrega = data == kDataVazia || Edt_Data_Entrega->isBlank() ? QDateTime()
                                                                           : QDateTime::fromString(data, kFormatoData);
    m_doc.cnpjExpedidor = edtCNPJexpedidor->text();
    m_doc.cnpjDestinatario = edtCNPJdestinatario->text();
    m_doc.cnpjTerceiro = edtCNPJterceiro->text();
    m_doc.aliquota = edtAliquota->text();
    m_doc.valorIcms = edtValorICMS->text();
    m_doc.valorAwb = edtValorAWB->text();
}

// The reverse of LeDocumento: overwrites every edit with m_doc, then refreshes what is enabled.
// Text typed since the last LeDocumento is lost.
void TFCadArquivo::MostraDocumento()
{
    // A type that isn't in the table leaves the checked button as it was.
    for (int i = 0; i < 5; ++i)
        if (m_doc.tipo == QLatin1String(kTiposDocumentoArquivo[i].letra))
            DBR_TipoDocto->button(i)->setChecked(true);
    DBEdt_Empresa->setText(m_doc.empresa);
    DBEdt_Documento->setText(m_doc.numero);
    DBEdit8->setText(TextoData(m_doc.dataArquivo));
    DBEdit7->setText(m_doc.usuarioArquivo);
    // The combo isn't editable, so a text other than one of its two items leaves the selection
    // unchanged.
    DBCMbBoxAnexo->setCurrentText(m_doc.anexo);
    dbCkFiscal->setChecked(m_doc.viaFiscal);
    Edt_Data_Entrega->setValue(m_doc.dataEntrega.isValid() ? TextoData(m_doc.dataEntrega) : QString());
    Edt_Recebedor->setText(m_doc.recebedor);
    edtCNPJexpedidor->setText(m_doc.cnpjExpedidor);
    edtCNPJdestinatario->setText(m_doc.cnpjDestinatario);
    edtCNPJterceiro->setText(m_doc.cnpjTerceiro);
    edtAliquota->setText(m_doc.aliquota);
    edtValorICMS->setText(m_doc.valorIcms);
    edtValorAWB->setText(m_doc.valorAwb);
    AtualizaDocumentos();
}

void TFCadArquivo::Incluir2Click()
{
    if (SacoAtual() == 0)
        return;
    // The model prepares m_doc with its starting values or refuses, in which case the screen stays
    // in browsing state.
    if (!m_arquivo->IniciaDocumento(CaixaAtual(), SacoAtual(), UsuarioLogadoCurto, m_doc))
        return;
    // Set before MostraDocumento, which enables the edits from it; the setFocus calls at the end
    // would have no effect on disabled edits.
    m_incluindo = true;
    EdtChaveAcesso->clear();
    MostraDocumento();
    AtualizaAbas();
    PageControl->setCurrentWidget(TabDocumentos);
    // For type "A" the access key can fill the document, so the clerk starts there; other types
    // start at the number.
    if (m_doc.tipo == QLatin1String("A"))
        EdtChaveAcesso->setFocus();
    else
        DBEdt_Documento->setFocus();
}

// Changes the type of the document being typed while keeping what was already entered.
void TFCadArquivo::DBR_TipoDoctoClick(int indice)
{
    if (!m_incluindo)
        return;
    // EscolheTipo works on m_doc and MostraDocumento writes it all back, so the edits have to be
    // read first.
    LeDocumento();
    const QString letra = QString::fromLatin1(kTiposDocumentoArquivo[indice].letra);
    m_arquivo->ultimoTipoEscolhido = letra;
    m_arquivo->EscolheTipo(letra, m_doc);
    MostraDocumento();
    // Possible only after MostraDocumento, as the access key edit is hidden for the other types.
    if (letra == QLatin1String("A"))
        EdtChaveAcesso->setFocus();
}

// Turns the model's answer into a focus change, so the model needs no knowledge of the widgets.
void TFCadArquivo::FocaDepoisDaValidacao(FocoArquivo foco)
{
    switch (foco) {
    case FocoArquivo::Empresa:
        DBEdt_Empresa->setFocus();
        break;
    case FocoArquivo::Numero:
        DBEdt_Documento->setFocus();
        break;
    case FocoArquivo::Gravar:
        // Type "A" doesn't jump to the save button, since its tax and value fields are still open
        // for typing.
        if (m_doc.tipo != QLatin1String("A") && Gravar2->isEnabled())
            Gravar2->setFocus();
        break;
    case FocoArquivo::Nenhum:
        break;
    }
}

// Checks the document when its number is left. ValidaDocumento may change m_doc, so it is shown
// again, and the focus is moved last, when the controls have their final state.
void TFCadArquivo::DBEdt_DocumentoExit()
{
    if (!m_incluindo)
        return;
    CursorEspera espera;
    LeDocumento();
    const FocoArquivo foco = m_arquivo->ValidaDocumento(m_doc, CaixaAtual());
    MostraDocumento();
    FocaDepoisDaValidacao(foco);
}

void TFCadArquivo::EdtChaveAcessoExit()
{
    if (!m_incluindo)
        return;
    LeDocumento();
    // The key is cleared only once it was loaded. A refused key stays in the edit for correction,
    // and Gravar2Click won't save while it is there.
    if (m_arquivo->CarregaChaveAcesso(EdtChaveAcesso->text(), m_doc, CaixaAtual())) {
        EdtChaveAcesso->clear();
        MostraDocumento();
    }
}

void TFCadArquivo::Edt_Data_EntregaExit()
{
    // A read-only date comes from the model and isn't the clerk's to correct.
    if (!m_incluindo || Edt_Data_Entrega->isReadOnly())
        return;
    const QString texto = Edt_Data_Entrega->value();
    // The delivery date is optional, so an empty edit may be left without a message.
    if (texto == kDataVazia || Edt_Data_Entrega->isBlank())
        return;
    const QDateTime data = QDateTime::fromString(texto, kFormatoData);
    if (!data.isValid()) {
        MensagemSistema(this, S("Data Inválida!"), MB_ICONINFORMATION);
        // The focus goes back with the text selected, so the clerk can type the date again at
        // once.
        Edt_Data_Entrega->setFocus();
        Edt_Data_Entrega->selectAll();
        return;
    }
    Edt_Data_Entrega->setValue(data.toString(kFormatoData));
}

void TFCadArquivo::Gravar2Click()
{
    if (!m_incluindo)
        return;
    // A key still waiting in the edit is loaded first and this click ends there. The clerk sees
    // the loaded data and saves with a second click.
    if (!EdtChaveAcesso->text().trimmed().isEmpty()) {
        EdtChaveAcessoExit();
        return;
    }
    LeDocumento();
    // m_doc has no date but the edit isn't empty, so what was typed is no date; saving would
    // silently drop it.
    if (!m_doc.dataEntrega.isValid() && !(Edt_Data_Entrega->value() == kDataVazia || Edt_Data_Entrega->isBlank())) {
        MensagemSistema(this, S("Data Inválida!"), MB_ICONINFORMATION);
        Edt_Data_Entrega->setFocus();
        return;
    }
    // After a refusal m_incluindo stays true, so the document remains open for correction.
    if (!m_arquivo->Grava(m_doc, CaixaAtual(), SacoAtual())) {
        if (!m_doc.numero.isEmpty())
            DBEdt_Documento->setFocus();
        return;
    }
    // Cleared before MostraDocumento and AbreDocumentosDoSaco, which would otherwise keep the
    // edits and buttons in typing state.
    m_incluindo = false;
    // m_doc is emptied next, but its type, company and number are still needed to find the new row
    // in the reopened list.
    const TDocumentoArquivo salvo = m_doc;
    m_doc = TDocumentoArquivo();
    MostraDocumento();
    AbreDocumentosDoSaco();
    // The list is ordered by filing date, so the saved document is found by its key and not by
    // position.
    Qry_View_Arquivo_Documentos->locate(QStringLiteral("TIPO_DOCTO;EMP_DOCTO;NUM_DOCTO"),
                                        QVariantList{salvo.tipo, salvo.empresa, salvo.numero}, {});
    AtualizaAbas();
    if (Incluir2->isEnabled())
        Incluir2->setFocus();
}

void TFCadArquivo::Excluir2Click()
{
    if (!Qry_View_Arquivo_Documentos->isActive() || Qry_View_Arquivo_Documentos->isEmpty())
        return;
    if (ConfirmaExclusao(this)) {
        // Built from the current row of the list, because m_doc holds only a document being typed.
        // Type, company, number and the fiscal mark are what is filled for the deletion.
        TDocumentoArquivo doc;
        doc.tipo = CampoAtual(*Qry_View_Arquivo_Documentos, QStringLiteral("TIPO_DOCTO"));
        doc.empresa = CampoAtual(*Qry_View_Arquivo_Documentos, QStringLiteral("EMP_DOCTO"));
        doc.numero = CampoAtual(*Qry_View_Arquivo_Documentos, QStringLiteral("NUM_DOCTO"));
        doc.viaFiscal = Qry_View_Arquivo_Documentos->fieldByName(QStringLiteral("TP_MALOTE_FISCAL")).asBoolean();
        m_arquivo->Exclui(doc, CaixaAtual(), SacoAtual());
        AbreDocumentosDoSaco();
    }
}

// Drops the typed document without asking. The flag and m_doc are reset before MostraDocumento, so
// that it clears and disables the edits; the list is then read again and the hidden tabs return.
void TFCadArquivo::Cancelar2Click()
{
    m_incluindo = false;
    m_doc = TDocumentoArquivo();
    MostraDocumento();
    AbreDocumentosDoSaco();
    AtualizaAbas();
}

// ---- The search box ----------------------------------------------------------------------------

void TFCadArquivo::BitBtn5Click()
{
    // The search needs both company and number; the type always has a choice from the start.
    if (Edt_Empresa->text().trimmed().isEmpty() || Edt_Documento->text().trimmed().isEmpty()) {
        MensagemSistema(this, S("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        Edt_Empresa->setFocus();
        return;
    }
    // Cleared before searching, so the answer for the previous document isn't taken for this one.
    EdtLacre->clear();
    edtStatus->clear();
    // The model is given the button's caption, not the type letter, so changing a caption in the
    // type table affects this search.
    const QString legenda = RG_TipoDocto->checkedButton() ? RG_TipoDocto->checkedButton()->text() : QStringLiteral("ND");
    const TLocalizacaoDocumento local = m_arquivo->Localiza(legenda, Edt_Empresa->text(), Edt_Documento->text());
    EdtLacre->setText(local.lacre);
    edtStatus->setText(local.status);
    // Without a box the document isn't filed, but its seal and status may still be known and have
    // been shown above. Moving the focus to the number also clears the old box and bag, through
    // the handler set in montaPesquisa.
    if (!local.caixa) {
        Edt_Documento->setFocus();
        return;
    }
    Edt_Caixa->setText(QString::number(*local.caixa));
    // Counts on Localiza giving a bag whenever it gives a box, as only the box was tested.
    Edt_Saco->setText(QString::number(*local.saco));
}
