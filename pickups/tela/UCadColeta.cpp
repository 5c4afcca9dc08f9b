#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UImprimeOrdemColeta.h"

#include <QMetaObject>
#include <QApplication>
#include <QEvent>
#include <QBuffer>
#include <QCheckBox>
#include <QMenu>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "forms/UAutorizacao.h"
#include "forms/UFuncoesTela.h"
#include "forms/UComporMail.h"
#include "forms/UMenuEdicao.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/UCadVooProgramado.h"
#include "pickups/tela/UConsolidaColeta.h"
#include "pickups/tela/UInformativoColeta.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

using korv::db::DatasetState;
using korv::ui::DBEdit;
using korv::ui::DBRadioGroup;

namespace {



const QString kNivel2 = QStringLiteral("SAC");
const QString kNivel3 = QStringLiteral("Lançamento Coleta");

QToolButton* botaoPesquisa(QWidget* pai, const QString& nome)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    return botao;
}

QToolButton* botaoCadastro(QWidget* pai, const QString& nome)
{
    QToolButton* botao = botaoPesquisa(pai, nome);
    botao->setText(QStringLiteral("+"));
    botao->setToolTip(QStringLiteral("Cadastro de Clientes"));
    return botao;
}

// The client register shown modally; the tax id of the client it showed when closed (empty when
// none).
QLineEdit* editLivre(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    return edit;
}

// The in-place editor of the destination grid's city column: the city code with an ellipsis
// button that opens the city lookup.
class CidadeDestinoDelegate : public QStyledItemDelegate {
public:
    explicit CidadeDestinoDelegate(TFCadColeta* tela) : QStyledItemDelegate(tela), m_tela(tela) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        QAbstractButton* botao = BotaoNoEdit(edit, QStringLiteral("SB_CidadeDestino"));
        QObject::connect(botao, &QAbstractButton::clicked, m_tela, [tela = m_tela] { tela->SB_CidadeDestinoClick(); });
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString texto = static_cast<QLineEdit*>(editor)->text().trimmed();
        if (texto != index.data(Qt::EditRole).toString())
            model->setData(index, texto, Qt::EditRole);
    }

private:
    TFCadColeta* m_tela;
};

QString textoCampo(TColeta& coleta, const char* campo)
{
    return coleta.Qry_Coleta->fieldByName(QLatin1String(campo)).asString().trimmed();
}

}  // namespace

TFCadColeta::TFCadColeta(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadColeta"));
    Coleta = new TColeta(FDMDataBase->ADODatabase,
                         SessaoColeta{UsuarioLogado, GrupoEmpresaLogado, SiglaGrupoEmpresa}, this);
    montaTela();
    ligaDocumento();
    EnviarEmail1 = new QAction(QStringLiteral("Enviar &E-mail"), this);
    EnviarEmail1->setObjectName(QStringLiteral("EnviarEmail1"));
    connect(EnviarEmail1, &QAction::triggered, this, [this] { executa([this] { EnviarEmail1Click(); }); });
    InstalaMenuEdicao(this, [this](QMenu&) { return QList<QAction*>{EnviarEmail1}; });
    // Packagings and contents offered before a client narrows them.
    for (const auto& [combo, sql] : {std::pair{static_cast<QComboBox*>(DBCb_Embalagem),
                                               QStringLiteral("select ds_embalagem from dbo.embalagem where exibe_coleta = :e "
                                                              "order by ds_embalagem")},
                                     std::pair{static_cast<QComboBox*>(DBCb_Conteudo),
                                               QStringLiteral("select ds_conteudo from dbo.conteudo where exibe_coleta = :e "
                                                              "order by ds_conteudo")}}) {
        korv::db::Dataset lista(FDMDataBase->ADODatabase, sql);
        lista.setParamValues({true});
        lista.open();
        static_cast<korv::ui::DBComboBox*>(combo)->fillFromDataset(lista, lista.field(0).name());
    }
    mostraEstado();
}

TFCadColeta::~TFCadColeta()
{
    fechaEmbutidos();
    for (korv::ui::DataSource* ds : {DS_Coleta, DS_Destino, DS_Cubagem, DS_Faturas, DS_Log})
        ds->setDataset(nullptr);
    Coleta->Tela = {};
    disconnect(Coleta, nullptr, this, nullptr);
}

// --- Layout ---------------------------------------------------------------------------------------

QPushButton* TFCadColeta::botao(const QString& nome, const QString& legenda, std::function<void()> acao)
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, acao] { executa(acao); });
    return button;
}

void TFCadColeta::montaTela()
{
    setWindowTitle(QStringLiteral("Cadastro de Coleta"));
    DS_Coleta = new korv::ui::DataSource(Coleta->Qry_Coleta, this);
    DS_Destino = new korv::ui::DataSource(Coleta->Qry_Destino, this);
    DS_Cubagem = new korv::ui::DataSource(Coleta->Qry_Cubagem, this);
    DS_Faturas = new korv::ui::DataSource(Coleta->QryFaturas, this);
    DS_Log = new korv::ui::DataSource(Coleta->QryLog, this);

    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(Incluir); });
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Excluir"), [this] { ExcluirClick(); });
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(Gravar); });
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(Pesquisar); });
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("I&mprimir"), [this] { ImprimirClick(Imprimir); });
    ckVisualizar = new QCheckBox(QStringLiteral("Visualizar"), ToolBar);
    ckVisualizar->setObjectName(QStringLiteral("ckVisualizar"));
    ToolBar->addWidget(ckVisualizar);
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("Sair"), [this] { SairClick(Sair); });

    auto* faixa = new QHBoxLayout;
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblAutorizado = new QLabel(this);
    LblAutorizado->setObjectName(QStringLiteral("LblAutorizado"));
    LblNaoImpressa = new QLabel(QStringLiteral("Coleta Não Impressa"), this);
    LblNaoImpressa->setObjectName(QStringLiteral("LblNaoImpressa"));
    LblNaoImpressa->setStyleSheet(QStringLiteral("color: red"));
    faixa->addWidget(LblStatus);
    faixa->addWidget(LblAutorizado);
    faixa->addWidget(LblNaoImpressa);
    faixa->addStretch();
    // Which order is shown: its number (the one a new order got once saved), issue and author.
    const auto somenteLeitura = [this, faixa](const char* nome, const char* campo, const QString& rotulo, int largura) {
        DBEdit* edit = CriaDBEdit(this, DS_Coleta, QLatin1String(nome), QLatin1String(campo));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setFixedWidth(largura);
        faixa->addWidget(new QLabel(rotulo, this));
        faixa->addWidget(edit);
        return edit;
    };
    DbEdt_NumeroColeta = somenteLeitura("DbEdt_NumeroColeta", "NUMERO_COLETA", QStringLiteral("Nº Coleta"), 90);
    DbEdt_EmissaoColeta = somenteLeitura("DbEdt_EmissaoColeta", "DATA_HORA_EMISSAO", QStringLiteral("Emissão"), 130);
    DbEdt_UsuarioColeta = somenteLeitura("DbEdt_UsuarioColeta", "USUARIO", QStringLiteral("Usuário"), 100);
    layout->addLayout(faixa);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabLancamento = montaLancamento();
    TabOcorrencia = new QWidget;
    TabOcorrencia->setObjectName(QStringLiteral("TabOcorrencia"));
    TabOcorrencia->setLayout(new QVBoxLayout);
    TabND = new QWidget;
    TabND->setObjectName(QStringLiteral("TabND"));
    TabND->setLayout(new QVBoxLayout);
    TabAlteracoes = new QWidget;
    TabAlteracoes->setObjectName(QStringLiteral("TabAlteracoes"));
    auto* alteracoes = new QVBoxLayout(TabAlteracoes);
    alteracoes->addWidget(CriaGradeLista(TabAlteracoes, QStringLiteral("DBGridLog"), DS_Log,
                                         {{QStringLiteral("DATA_HORA"), QStringLiteral("Data/Hora")},
                                          {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                                          {QStringLiteral("ACAO"), QStringLiteral("Ação")},
                                          {QStringLiteral("STATUS"), QStringLiteral("Status")},
                                          {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação")}}));
    TabArquivos = new QWidget;
    TabArquivos->setObjectName(QStringLiteral("TabArquivos"));
    TabArquivos->setLayout(new QVBoxLayout);
    PageControl->addTab(TabLancamento, QStringLiteral("Lançamento"));
    PageControl->addTab(TabOcorrencia, QStringLiteral("Ocorrência"));
    PageControl->addTab(TabND, QStringLiteral("ND"));
    PageControl->addTab(TabAlteracoes, QStringLiteral("Alterações"));
    PageControl->addTab(TabArquivos, QStringLiteral("Arquivos"));
    layout->addWidget(PageControl, 1);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) { executa([this, indice] { abreAbaEmbutida(indice); }); });

    // The open-invoice panel of a payer in default.
    PnlInadimplente = new QGroupBox(QStringLiteral("Pagador Inadimplente."), this);
    PnlInadimplente->setObjectName(QStringLiteral("PnlInadimplente"));
    auto* painel = new QVBoxLayout(PnlInadimplente);
    painel->addWidget(new QLabel(QStringLiteral("Faturas em Aberto"), PnlInadimplente));
    DBGridFaturas = CriaGradeLista(PnlInadimplente, QStringLiteral("DBGridFaturas"), DS_Faturas,
                                   {{QStringLiteral("NUMERO_FAT"), QStringLiteral("Fatura")},
                                    {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento")},
                                    {QStringLiteral("TOT_LIQUIDO"), QStringLiteral("Valor")}});
    painel->addWidget(DBGridFaturas);
    auto* botoes = new QHBoxLayout;
    btnLiberar = new QPushButton(QStringLiteral("Liberar"), PnlInadimplente);
    btnLiberar->setObjectName(QStringLiteral("btnLiberar"));
    btnCancelarInadimplente = new QPushButton(QStringLiteral("Cancelar"), PnlInadimplente);
    btnCancelarInadimplente->setObjectName(QStringLiteral("btnCancelarInadimplente"));
    botoes->addWidget(btnLiberar);
    botoes->addWidget(btnCancelarInadimplente);
    painel->addLayout(botoes);
    layout->addWidget(PnlInadimplente);
    PnlInadimplente->hide();
    AoClicar(btnLiberar, this, [this] { btnLiberarClick(); });
    AoClicar(btnCancelarInadimplente, this, [this] { btnCancelarInadimplenteClick(); });
}

QWidget* TFCadColeta::montaLancamento()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabLancamento"));
    auto* grade = new QGridLayout(aba);
    int linha = 0;
    auto rotulo = [aba](const QString& nome, const QString& texto, bool obrigatorio = false) {
        return CriaRotulo(aba, nome, texto, obrigatorio);
    };

    DbEdt_ClienteRem = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_ClienteRem"), QStringLiteral("COD_CNPJ_CPF_REMETENTE"));
    SB_PesqRemetente = botaoPesquisa(aba, QStringLiteral("SB_PesqRemetente"));
    EdtNomeRemetente = editLivre(aba, QStringLiteral("EdtNomeRemetente"));
    EdtNomeRemetente->setReadOnly(true);
    grade->addWidget(rotulo(QStringLiteral("L_Remetente"), QStringLiteral("Remetente"), true), linha, 0);
    grade->addWidget(DbEdt_ClienteRem, linha, 1);
    grade->addWidget(SB_PesqRemetente, linha, 2);
    SB_CadRemetente = botaoCadastro(aba, QStringLiteral("SB_CadRemetente"));
    grade->addWidget(SB_CadRemetente, linha, 3);
    grade->addWidget(EdtNomeRemetente, linha, 4, 1, 2);
    ++linha;

    DbRGr_Paga = new DBRadioGroup(QStringLiteral("Pagador"), aba);
    DbRGr_Paga->setObjectName(QStringLiteral("DbRGr_Paga"));
    DbRGr_Paga->setItems({QStringLiteral("Remetente"), QStringLiteral("Destinatário"), QStringLiteral("Terceiro"), QStringLiteral("Ambos")},
                         {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("A")});
    DbRGr_Paga->bind(DS_Coleta, QStringLiteral("PAGADOR"));
    DbRGr_Informacao = new DBRadioGroup(QStringLiteral("Dest.Único"), aba);
    DbRGr_Informacao->setObjectName(QStringLiteral("DbRGr_Informacao"));
    DbRGr_Informacao->setItems({QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("S"), QStringLiteral("N")});
    DbRGr_Informacao->bind(DS_Coleta, QStringLiteral("DEST_INFORMADO"));
    DbRGr_Emergencia = new DBRadioGroup(QStringLiteral("Emergência"), aba);
    DbRGr_Emergencia->setObjectName(QStringLiteral("DbRGr_Emergencia"));
    DbRGr_Emergencia->setItems({QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Ambos"), QStringLiteral("Não")},
                               {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("N")});
    DbRGr_Emergencia->bind(DS_Coleta, QStringLiteral("EMERGENCIA"));
    // Side by side the choices take one line each: the order's page fits the display's height.
    DbRGr_Paga->setColumns(4);
    DbRGr_Informacao->setColumns(2);
    DbRGr_Emergencia->setColumns(4);
    grade->addWidget(DbRGr_Paga, linha, 0, 1, 2);
    grade->addWidget(DbRGr_Informacao, linha, 2, 1, 2);
    grade->addWidget(DbRGr_Emergencia, linha, 4, 1, 2);
    ++linha;

    DbEdt_Terceiro = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_Terceiro"), QStringLiteral("COD_CNPJ_CPF_TERCEIRO"));
    SB_PesqTerceiro = botaoPesquisa(aba, QStringLiteral("SB_PesqTerceiro"));
    grade->addWidget(rotulo(QStringLiteral("L_Terceiro"), QStringLiteral("Terceiro CNPJ - CPF")), linha, 0);
    grade->addWidget(DbEdt_Terceiro, linha, 1);
    grade->addWidget(SB_PesqTerceiro, linha, 2);
    SB_CadTerceiro = botaoCadastro(aba, QStringLiteral("SB_CadTerceiro"));
    grade->addWidget(SB_CadTerceiro, linha, 3);
    ++linha;

    // One destination held in the order, or the destination grid.
    PnlDestinoUnico = new QWidget(aba);
    PnlDestinoUnico->setObjectName(QStringLiteral("PnlDestinoUnico"));
    auto* unico = new QGridLayout(PnlDestinoUnico);
    unico->setContentsMargins(0, 0, 0, 0);
    DbEdt_Destinatario = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_Destinatario"), QStringLiteral("COD_CNPJ_CPF_DESTINATARIO"));
    SB_PesqDestinatario = botaoPesquisa(PnlDestinoUnico, QStringLiteral("SB_PesqDestinatario"));
    // Created in the order Tab goes: the recipient's buttons before its name, the values last.
    SB_CadDestinatario = botaoCadastro(PnlDestinoUnico, QStringLiteral("SB_CadDestinatario"));
    DbEdt_NomeDestinatario = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_NomeDestinatario"), QStringLiteral("NOME_DESTINATARIO"));
    DbEdt_SiglaDestino = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_SiglaDestino"), QStringLiteral("SIG_DEST_AEREA"));
    SB_PesqSiglaDestino = botaoPesquisa(PnlDestinoUnico, QStringLiteral("SB_PesqSiglaDestino"));
    DbEdt_Volume = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_Volume"), QStringLiteral("VOLUME_TOTAL"));
    DbEdt_Peso = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_Peso"), QStringLiteral("PESO_TOTAL"));
    DbEdt_Valor = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_Valor"), QStringLiteral("VALOR"));
    DbEdt_Cep = CriaDBEdit(PnlDestinoUnico, DS_Coleta, QStringLiteral("DbEdt_Cep"), QStringLiteral("DEST_CEP"));
    DbEdt_Cep->setReadOnlyField(true);
    unico->addWidget(rotulo(QStringLiteral("L_Destinatario"), QStringLiteral("Destinatário")), 0, 0);
    unico->addWidget(DbEdt_Destinatario, 0, 1);
    unico->addWidget(SB_PesqDestinatario, 0, 2);
    unico->addWidget(SB_CadDestinatario, 0, 3);
    unico->addWidget(DbEdt_NomeDestinatario, 0, 4, 1, 2);
    unico->addWidget(rotulo(QStringLiteral("L_Destino"), QStringLiteral("Destino"), true), 1, 0);
    unico->addWidget(DbEdt_SiglaDestino, 1, 1);
    unico->addWidget(SB_PesqSiglaDestino, 1, 2);
    unico->addWidget(rotulo(QStringLiteral("L_Cep"), QStringLiteral("CEP")), 1, 3);
    unico->addWidget(DbEdt_Cep, 1, 4);
    unico->addWidget(rotulo(QStringLiteral("L_Volume"), QStringLiteral("Volume"), true), 2, 0);
    unico->addWidget(DbEdt_Volume, 2, 1);
    unico->addWidget(rotulo(QStringLiteral("L_Peso"), QStringLiteral("Peso"), true), 2, 2);
    unico->addWidget(DbEdt_Peso, 2, 3);
    unico->addWidget(rotulo(QStringLiteral("L_Valor"), QStringLiteral("Valor"), true), 2, 4);
    unico->addWidget(DbEdt_Valor, 2, 5);
    grade->addWidget(PnlDestinoUnico, linha++, 0, 1, 6);
    DBGridDestino = new korv::ui::DBGrid(aba);
    DBGridDestino->setObjectName(QStringLiteral("DBGridDestino"));
    DBGridDestino->setDataSource(DS_Destino);
    DBGridDestino->setColumns({{QStringLiteral("COD_CID_DEST"), QStringLiteral("Cidade")},
                               {QStringLiteral("SIG_DEST_AEREA"), QStringLiteral("Destino")},
                               {QStringLiteral("VOLUME_DEST"), QStringLiteral("Volume")},
                               {QStringLiteral("PESO_DEST"), QStringLiteral("Peso")},
                               {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                               {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Nome")},
                               {QStringLiteral("DATA_LIMITE_ENTREGA"), QStringLiteral("Programação de Entrega")},
                               {QStringLiteral("VOO"), QStringLiteral("Vôo")},
                               {QStringLiteral("DATA_PREVISAO_VOO"), QStringLiteral("Dt.Prev.Vôo")},
                               {QStringLiteral("DATA_CHEGADA_VOO"), QStringLiteral("Dt.Prev.Chegada")},
                               {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("CIA")},
                               {QStringLiteral("VIA_VOO_ORIGEM"), QStringLiteral("Via Orig.")},
                               {QStringLiteral("VIA_VOO"), QStringLiteral("Via Dest.")}});
    DBGridDestino->setItemDelegateForColumn(DBGridDestino->columnOfField(QStringLiteral("COD_CID_DEST")),
                                            new CidadeDestinoDelegate(this));
    DBGridDestino->onKeyDown = [this](QKeyEvent& tecla) { return DBGridDestinoKeyDown(tecla.key()); };
    // Only a move within the row leaves a column; a move to another row posts the row, which
    // runs the row's own checks.
    connect(DBGridDestino->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.row() == atual.row() && anterior.column() != atual.column())
                    executa([this, coluna = anterior.column()] { DBGridDestinoColExit(coluna); });
            });
    grade->addWidget(DBGridDestino, linha++, 0, 1, 6);

    // Delivery programming and the header's flight.
    GbVoo = new QGroupBox(QStringLiteral("Programação de Entrega"), aba);
    GbVoo->setObjectName(QStringLiteral("GbVoo"));
    auto* voo = new QGridLayout(GbVoo);
    DbEdt_DataLimite = CriaDBEdit(GbVoo, DS_Coleta, QStringLiteral("DbEdt_DataLimite"), QStringLiteral("DATA_LIMITE_ENTREGA"));
    DBEdtVoo = editLivre(GbVoo, QStringLiteral("DBEdtVoo"));
    DBEdtDtPrevVoo = editLivre(GbVoo, QStringLiteral("DBEdtDtPrevVoo"));
    DBEdtDtPrevChegVoo = editLivre(GbVoo, QStringLiteral("DBEdtDtPrevChegVoo"));
    DBEdtCia = editLivre(GbVoo, QStringLiteral("DBEdtCia"));
    DBEdtViaVooOrig = editLivre(GbVoo, QStringLiteral("DBEdtViaVooOrig"));
    DBEdtViaVooDest = editLivre(GbVoo, QStringLiteral("DBEdtViaVooDest"));
    for (QLineEdit* via : {DBEdtViaVooOrig, DBEdtViaVooDest}) {
        via->setToolTip(QStringLiteral("Clique duas vezes para exibir pesquisa de Vias"));
        via->installEventFilter(this);
    }
    voo->addWidget(DbEdt_DataLimite, 0, 0, 1, 2);
    voo->addWidget(new QLabel(QStringLiteral("Vôo"), GbVoo), 0, 2);
    voo->addWidget(DBEdtVoo, 0, 3);
    voo->addWidget(DBEdtDtPrevVoo, 1, 0);
    voo->addWidget(DBEdtDtPrevChegVoo, 1, 1);
    voo->addWidget(new QLabel(QStringLiteral("CIA"), GbVoo), 1, 2);
    voo->addWidget(DBEdtCia, 1, 3);
    voo->addWidget(new QLabel(QStringLiteral("Via Orig/Dest"), GbVoo), 2, 0);
    voo->addWidget(DBEdtViaVooOrig, 2, 1);
    voo->addWidget(DBEdtViaVooDest, 2, 2);
    grade->addWidget(GbVoo, linha++, 0, 1, 6);

    DbEdt_Contato = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_Contato"), QStringLiteral("CONTATO"));
    DbEdt_Solicitante = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_Solicitante"), QStringLiteral("SOLICITANTE"));
    DbEdt_Responsavel = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_Responsavel"), QStringLiteral("NOME_RESPONSAVEL"));
    DbEdt_DataColeta = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_DataColeta"), QStringLiteral("DATA_HORA_PARA_COLETA"));
    grade->addWidget(rotulo(QStringLiteral("L_Contato"), QStringLiteral("Contato"), true), linha, 0);
    grade->addWidget(DbEdt_Contato, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("L_Solicitante"), QStringLiteral("Solicitante")), linha, 2);
    grade->addWidget(DbEdt_Solicitante, linha, 3);
    grade->addWidget(rotulo(QStringLiteral("L_Responsavel"), QStringLiteral("Responsável")), linha, 4);
    grade->addWidget(DbEdt_Responsavel, linha++, 5);
    grade->addWidget(rotulo(QStringLiteral("L_DataColeta"), QStringLiteral("Data/Hora p/ Coleta"), true), linha, 0);
    grade->addWidget(DbEdt_DataColeta, linha, 1);

    EdtModal = editLivre(aba, QStringLiteral("EdtModal"));
    EdtModal->setReadOnly(true);
    SB_Modal = botaoPesquisa(aba, QStringLiteral("SB_Modal"));
    grade->addWidget(rotulo(QStringLiteral("L_Modal"), QStringLiteral("Tipo de Operação"), true), linha, 2);
    grade->addWidget(EdtModal, linha, 3);
    grade->addWidget(SB_Modal, linha, 4);
    DbEdt_KmRodado = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_KmRodado"), QStringLiteral("KM_RODADO"));
    grade->addWidget(DbEdt_KmRodado, linha++, 5);

    DBCb_Conteudo = new korv::ui::DBComboBox(aba);
    DBCb_Conteudo->setObjectName(QStringLiteral("DBCb_Conteudo"));
    DBCb_Conteudo->bind(DS_Coleta, QStringLiteral("CONTEUDO"));
    DBCb_Embalagem = new korv::ui::DBComboBox(aba);
    DBCb_Embalagem->setObjectName(QStringLiteral("DBCb_Embalagem"));
    DBCb_Embalagem->bind(DS_Coleta, QStringLiteral("EMBALAGEM"));
    CbCompetencia = new QComboBox(aba);
    CbCompetencia->setObjectName(QStringLiteral("CbCompetencia"));
    grade->addWidget(rotulo(QStringLiteral("L_Conteudo"), QStringLiteral("Conteúdo"), true), linha, 0);
    grade->addWidget(DBCb_Conteudo, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("L_Embalagem"), QStringLiteral("Embalagem"), true), linha, 2);
    grade->addWidget(DBCb_Embalagem, linha, 3);
    grade->addWidget(rotulo(QStringLiteral("L_Competencia"), QStringLiteral("Competência")), linha, 4);
    grade->addWidget(CbCompetencia, linha++, 5);

    DbEdt_Observacao = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_Observacao"), QStringLiteral("OBSERVACAO"), false);
    DbEdt_ObservacaoND = CriaDBEdit(aba, DS_Coleta, QStringLiteral("DbEdt_ObservacaoND"), QStringLiteral("OBSERVACAO_ND"), false);
    grade->addWidget(rotulo(QStringLiteral("L_Observacao"), QStringLiteral("Observação da Coleta"), true), linha, 0);
    grade->addWidget(DbEdt_Observacao, linha++, 1, 1, 5);
    grade->addWidget(rotulo(QStringLiteral("L_ObservacaoND"), QStringLiteral("Observação da ND")), linha, 0);
    grade->addWidget(DbEdt_ObservacaoND, linha++, 1, 1, 5);

    auto* lugares = new QTabWidget(aba);
    lugares->setObjectName(QStringLiteral("PageLugares"));
    lugares->addTab(montaLugar(LugarColeta::Coleta), QStringLiteral("Local de Coleta"));
    lugares->addTab(montaLugar(LugarColeta::Entrega), QStringLiteral("Local de Entrega"));
    grade->addWidget(lugares, linha++, 0, 1, 6);
    LblLocalColeta = new QLabel(aba);
    LblLocalColeta->setObjectName(QStringLiteral("LblLocalColeta"));
    LblLocalEntrega = new QLabel(aba);
    LblLocalEntrega->setObjectName(QStringLiteral("LblLocalEntrega"));
    grade->addWidget(LblLocalColeta, linha++, 0, 1, 6);
    grade->addWidget(LblLocalEntrega, linha++, 0, 1, 6);

    // Other documents, cubage and the complementary order.
    auto* ferramentas = new QHBoxLayout;
    SB_TipoDocto = botaoPesquisa(aba, QStringLiteral("SB_TipoDocto"));
    LblTipoDocto = new QLabel(aba);
    LblTipoDocto->setObjectName(QStringLiteral("LblTipoDocto"));
    CbNumeroDocto = new QComboBox(aba);
    CbNumeroDocto->setObjectName(QStringLiteral("CbNumeroDocto"));
    CbNumeroDocto->setEditable(true);
    SB_AdicionaDocto = botaoPesquisa(aba, QStringLiteral("SB_AdicionaDocto"));
    SB_AdicionaDocto->setText(QStringLiteral("+"));
    SB_RemoveDocto = botaoPesquisa(aba, QStringLiteral("SB_RemoveDocto"));
    SB_RemoveDocto->setText(QStringLiteral("-"));
    SB_Cubagem = new QPushButton(QStringLiteral("Cubagem"), aba);
    SB_Cubagem->setObjectName(QStringLiteral("SB_Cubagem"));
    BtnColetaComplementar = new QPushButton(QStringLiteral("Gerar coleta complementar"), aba);
    BtnColetaComplementar->setObjectName(QStringLiteral("BtnColetaComplementar"));
    BtnCheckList = new QPushButton(QStringLiteral("Ver Check List"), aba);
    BtnCheckList->setObjectName(QStringLiteral("BtnCheckList"));
    ferramentas->addWidget(new QLabel(QStringLiteral("Documentos Diversos"), aba));
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_TipoDocto, LblTipoDocto, CbNumeroDocto, SB_AdicionaDocto,
                                                             SB_RemoveDocto, SB_Cubagem, BtnColetaComplementar, BtnCheckList})
        ferramentas->addWidget(controle);
    grade->addLayout(ferramentas, linha++, 0, 1, 6);

    PnlCubagem = new QGroupBox(QStringLiteral("Cubagem"), aba);
    PnlCubagem->setObjectName(QStringLiteral("PnlCubagem"));
    auto* cubagem = new QVBoxLayout(PnlCubagem);
    DBGridCubagem = new korv::ui::DBGrid(PnlCubagem);
    DBGridCubagem->setObjectName(QStringLiteral("DBGridCubagem"));
    DBGridCubagem->setDataSource(DS_Cubagem);
    DBGridCubagem->setColumns({{QStringLiteral("SIG_CUBAGEM"), QStringLiteral("Sigla")},
                               {QStringLiteral("PESO_REAL"), QStringLiteral("Peso Real")},
                               {QStringLiteral("COMPRIMENTO"), QStringLiteral("Comp.")},
                               {QStringLiteral("ALTURA"), QStringLiteral("Altura")},
                               {QStringLiteral("LARGURA"), QStringLiteral("Largura")},
                               {QStringLiteral("QTDE_VOLUME"), QStringLiteral("Volume")}});
    BtnOkCubagem = new QPushButton(QStringLiteral("OK"), PnlCubagem);
    BtnOkCubagem->setObjectName(QStringLiteral("BtnOkCubagem"));
    BtnExcluirLinhaCubagem = new QPushButton(QStringLiteral("Excluir Linha"), PnlCubagem);
    BtnExcluirLinhaCubagem->setObjectName(QStringLiteral("BtnExcluirLinhaCubagem"));
    cubagem->addWidget(DBGridCubagem);
    auto* botoesCubagem = new QHBoxLayout;
    botoesCubagem->addWidget(BtnExcluirLinhaCubagem);
    botoesCubagem->addWidget(BtnOkCubagem);
    cubagem->addLayout(botoesCubagem);
    grade->addWidget(PnlCubagem, linha++, 0, 1, 6);
    PnlCubagem->hide();

    AoSair(DbEdt_ClienteRem, this, [this] { DbEdt_ClienteRemExit(DbEdt_ClienteRem); });
    AoClicar(SB_PesqRemetente, this, [this] { SB_PesqRemetenteClick(); });
    AoClicar(SB_PesqDestinatario, this, [this] { SB_PesqDestinatarioClick(); });
    AoClicar(SB_PesqTerceiro, this, [this] { SB_PesqTerceiroClick(); });
    AoClicar(SB_PesqSiglaDestino, this, [this] { SB_PesqSiglaDestinoClick(); });
    AoClicar(SB_CadRemetente, this, [this] { SB_CadRemetenteClick(); });
    AoClicar(SB_CadDestinatario, this, [this] { SB_CadDestinatarioClick(); });
    AoClicar(SB_CadTerceiro, this, [this] { SB_CadTerceiroClick(); });
    AoSair(DbEdt_Destinatario, this, [this] { DbEdt_DestinatarioExit(); });
    AoSair(DbEdt_SiglaDestino, this, [this] { DbEdt_SiglaDestinoExit(); });
    AoSair(DbEdt_DataColeta, this, [this] { DbEdt_DataColetaExit(); });
    connect(DbRGr_Paga, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DbRGr_PagaClick(); }); });
    connect(DbRGr_Informacao, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DbRGr_InformacaoClick(); }); });
    AoClicar(SB_Modal, this, [this] { SB_ModalClick(); });
    connect(DbRGr_Emergencia, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DbRGr_EmergenciaExit(); }); });
    connect(DBGridDestino->dataSource(), &korv::ui::DataSource::dataChanged, this,
            [this] { DBGridDestino->setToolTip(Coleta->DicaCidadeDestino()); });
    AoClicar(SB_TipoDocto, this, [this] { SB_TipoDoctoClick(); });
    AoClicar(SB_AdicionaDocto, this, [this] { SB_AdicionaDoctoClick(); });
    AoClicar(SB_RemoveDocto, this, [this] { SB_RemoveDoctoClick(); });
    AoClicar(SB_Cubagem, this, [this] { SB_CubagemClick(); });
    AoClicar(BtnOkCubagem, this, [this] { BtnOkCubagemClick(); });
    AoClicar(BtnExcluirLinhaCubagem, this, [this] { BtnExcluirLinhaCubagemClick(); });
    AoClicar(BtnCheckList, this, [this] { BtnCheckListClick(); });
    AoClicar(BtnColetaComplementar, this, [this] { BtnColetaComplementarClick(); });
    AoSair(DBEdtVoo, this, [this] { DBEdtVooExit(); });
    AoSair(DBEdtViaVooOrig, this, [this] { DBEdtViaVooOrigExit(); });
    for (QLineEdit* data : {DBEdtDtPrevVoo, DBEdtDtPrevChegVoo})
        connect(data, &QLineEdit::textEdited, this, [this] { executa([this] { DBEdtDtPrevVooChange(); }); });
    connect(CbCompetencia, &QComboBox::currentTextChanged, this, [this](const QString& sigla) {
        if (!m_mostrando)
            Coleta->CompetenciaSelecionada = sigla;
    });
    return aba;
}

QWidget* TFCadColeta::montaLugar(LugarColeta lugar)
{
    const bool coleta = lugar == LugarColeta::Coleta;
    const QString sufixo = coleta ? QStringLiteral("Coleta") : QStringLiteral("Entrega");
    const QString prefixo = coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabLocal") + sufixo);
    auto* grade = new QGridLayout(pagina);
    DBEdit* cliente = CriaDBEdit(pagina, DS_Coleta, QStringLiteral("DbEdt_Local%1Cliente").arg(sufixo), prefixo + QStringLiteral("_COD_CNPJ_CPF"));
    QToolButton* pesquisa = botaoPesquisa(pagina, QStringLiteral("SB_Local%1Cliente").arg(sufixo));
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), pagina), 0, 0);
    grade->addWidget(cliente, 0, 1);
    grade->addWidget(pesquisa, 0, 2);
    int linha = 1;
    for (const auto& [campo, texto] : {std::pair{"", "Local"}, {"_ENDERECO_LOG", "Tipo"}, {"_ENDERECO", "Endereço"},
                                       {"_ENDERECO_NR", "Nº"}, {"_ENDERECO_COMPL", "Compl."}, {"_BAIRRO", "Bairro"},
                                       {"_CEP", "CEP"}, {"_FONE", "Fone"}}) {
        grade->addWidget(new QLabel(QString::fromUtf8(texto), pagina), linha, 0);
        grade->addWidget(CriaDBEdit(pagina, DS_Coleta, QStringLiteral("DbEdt_Local%1%2").arg(sufixo, QLatin1String(campo)),
                                    prefixo + QLatin1String(campo)),
                         linha++, 1, 1, 2);
    }
    QLineEdit* cidade = editLivre(pagina, QStringLiteral("EdtCidade") + sufixo);
    QLineEdit* uf = editLivre(pagina, QStringLiteral("EdtUF") + sufixo);
    QToolButton* pesquisaCidade = botaoPesquisa(pagina, QStringLiteral("SB_Cidade") + sufixo);
    QToolButton* pesquisaCep = botaoPesquisa(pagina, QStringLiteral("SB_Cep") + sufixo);
    pesquisaCep->setText(QStringLiteral("CEP"));
    grade->addWidget(new QLabel(QStringLiteral("Cidade / UF"), pagina), linha, 0);
    grade->addWidget(cidade, linha, 1);
    grade->addWidget(uf, linha, 2);
    grade->addWidget(pesquisaCidade, linha, 3);
    grade->addWidget(pesquisaCep, linha - 2, 3);
    (coleta ? SB_CidadeColeta : SB_CidadeEntrega) = pesquisaCidade;
    (coleta ? SB_CepColeta : SB_CepEntrega) = pesquisaCep;
    AoClicar(pesquisaCidade, this, [this, lugar] { SB_CidadeLugarClick(lugar); });
    AoClicar(pesquisaCep, this, [this, lugar] { SB_CepClick(lugar); });
    (coleta ? DbEdt_LocalColetaCliente : DbEdt_LocalEntregaCliente) = cliente;
    (coleta ? EdtCidadeColeta : EdtCidadeEntrega) = cidade;
    (coleta ? EdtUFColeta : EdtUFEntrega) = uf;
    AoClicar(pesquisa, this, [this, lugar] { SB_LocalColetaClienteClick(lugar); });
    AoSair(cliente, this, [this, lugar] {
        QString cidadeLida, ufLida;
        Coleta->LugarDoCliente(lugar, cidadeLida, ufLida);
        (lugar == LugarColeta::Coleta ? EdtCidadeColeta : EdtCidadeEntrega)->setText(cidadeLida);
        (lugar == LugarColeta::Coleta ? EdtUFColeta : EdtUFEntrega)->setText(ufLida);
    });
    AoSair(cidade, this, [this, lugar] { EdtCidadeExit(lugar); });
    return pagina;
}

// --- The document's hooks ----------------------------------------------------------------------------

void TFCadColeta::ligaDocumento()
{
    TelaColeta& tela = Coleta->Tela;
    tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, icone); };
    tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    tela.consolidacao = [this](korv::db::Dataset& ordens) -> std::optional<ChaveColeta> {
        TFConsolidaColeta dialogo(this, ordens);
        dialogo.execModal();
        return dialogo.Escolha;
    };
    tela.mostraPainelInadimplente = [this](const QString&) {
        PnlInadimplente->show();
        PnlInadimplente->raise();
        btnCancelarInadimplente->setFocus();
    };
    tela.autoriza = [this]() -> std::optional<AutorizacaoColeta> {
        TFAutorizacao::CriaAutorizacao(this, kNivel2, kNivel3, QStringLiteral("Autoriza Inadimplente"), QString(), QString(),
                                       QString(), 255, QStringLiteral("Operacional"));
        if (RetornoPesquisa1.trimmed().isEmpty())
            return std::nullopt;
        return AutorizacaoColeta{RetornoPesquisa2, RetornoPesquisa3};
    };
    tela.alertaInadimplente = [this](const QString& assunto, const QString& corpo) { alertaInadimplente(assunto, corpo); };
    tela.escolheVoo = [this](const QString& numero) -> std::optional<int> {
        PesquisaConfiguravel pesquisa;
        pesquisa.config.titulo = QStringLiteral("Pesquisa de Vôos Programados");
        pesquisa.config.tabela = QStringLiteral("VOO_PROGRAMADO");
        pesquisa.config.colunas = QStringLiteral("ID_VOO_PROGRAMADO AS [ID], VOO, VIA_VOO_ORIGEM AS [VIA ORIGEM], "
                                                 "VIA_VOO AS [VIA DESTINO], DATA_PREVISAO_VOO as [PREVISÃO]");
        pesquisa.config.campos = QStringLiteral("ID_VOO_PROGRAMADO,VOO");
        pesquisa.config.campoChave = QStringLiteral("ID_VOO_PROGRAMADO");
        pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("VOO")};
        pesquisa.config.ordem = QStringLiteral("DATA_PREVISAO_VOO");
        pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Número do Vôo")};
        Q_UNUSED(numero);
        const QString escolhido = AbrePesquisaConfiguravel(this, pesquisa);
        bool ok = false;
        const int id = escolhido.trimmed().toInt(&ok);
        return ok ? std::optional<int>(id) : std::nullopt;
    };
    tela.escolhePAB = [](const QString& cnpj) -> std::optional<int> {
        QPointer<TFPesqBase> pesquisa = dynamic_cast<TFPesqBase*>(korv::ui::FormRegistry::create(QStringLiteral("TFPesqSimplesPAB")));
        if (!pesquisa)
            return std::nullopt;
        LimpaRetornoPesquisa(1, 4);
        pesquisa->Edt(1)->setText(cnpj);
        pesquisa->execModal();
        bool ok = false;
        const int id = RetornoPesquisa2.trimmed().toInt(&ok);
        return ok && !RetornoPesquisa1.trimmed().isEmpty() ? std::optional<int>(id) : std::nullopt;
    };
    tela.atualiza = [this] { mostraEstado(); };
    Coleta->Qry_Coleta->afterOpen = [this](korv::db::Dataset&) { mostraEstado(); };
    connect(DS_Coleta, &korv::ui::DataSource::stateChanged, this, [this] { mostraEstado(); });
}

// The alert of an order for a payer in default, queued with the picture of this window.
void TFCadColeta::alertaInadimplente(const QString& assunto, const QString& corpo)
{
    QString lista;
    BuscaListaEmail(QStringLiteral("FCadNotaDespacho"), QStringLiteral("EmissaoInadiplente"), false, lista);
    if (lista.trimmed().isEmpty())
        return;
    QByteArray imagem;
    QBuffer buffer(&imagem);
    buffer.open(QIODevice::WriteOnly);
    grab().save(&buffer, "PNG");
    EnfileiraEmailComAnexos(assunto, LinhasEmailAlerta(assunto, corpo).join(QString()), {.para = lista.split(QLatin1Char(','))},
                            QString(), {korv::net::AnexoEmail{QStringLiteral("coleta.png"), imagem}});
}

void TFCadColeta::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
    mostraEstado();
}

bool TFCadColeta::proprio(QObject* sender) const
{
    return sender == nullptr || sender == this || sender == Incluir || sender == Gravar || sender == Pesquisar ||
           sender == Imprimir || sender == Sair;
}

void TFCadColeta::aplicaDireitos()
{
    HabilitaBotoes(DS_Coleta, kNivel2, kNivel3,
                   {.pesquisar = Pesquisar, .imprimir = Imprimir, .sair = Sair, .cancelar = Cancelar, .gravar = Gravar,
                    .excluir = Excluir, .alterar = Alterar, .incluir = Incluir});
}

// The screen follows the order: buttons, panels, lists and the flight.
void TFCadColeta::mostraEstado()
{
    if (m_mostrando)
        return;
    m_mostrando = true;
    aplicaDireitos();
    const bool aberta = Coleta->Aberta() && !Coleta->Qry_Coleta->isEmpty();
    const bool edicao = Coleta->EmEdicao();
    LblStatus->setText(Coleta->TextoStatus);
    BtnCheckList->setEnabled(aberta);
    LblLocalColeta->setText(aberta ? Coleta->ResumoLocalColeta : QString());
    LblLocalEntrega->setText(aberta ? Coleta->ResumoLocalEntrega : QString());
    LblNaoImpressa->setVisible(aberta && !edicao && textoCampo(*Coleta, "IMPRESSA") == QLatin1String("N"));
    const QString autorizado = aberta ? textoCampo(*Coleta, "AUTORIZADO_POR") : QString();
    LblAutorizado->setText(autorizado.isEmpty() ? QString()
                                                : QStringLiteral("Autorizado por : ") + autorizado + QStringLiteral(" em ") +
                                                      Coleta->Qry_Coleta->fieldByName(QStringLiteral("AUTORIZADO_EM"))
                                                          .asDateTime()
                                                          .toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const bool unico = !aberta || textoCampo(*Coleta, "DEST_INFORMADO") != QLatin1String("N");
    PnlDestinoUnico->setVisible(unico);
    DBGridDestino->setVisible(!unico);
    DBGridDestino->setReadOnly(!edicao);
    const QString pagador = aberta ? textoCampo(*Coleta, "PAGADOR") : QString();
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqRemetente, SB_PesqDestinatario, SB_PesqSiglaDestino, SB_Modal,
                                                             SB_CadRemetente, SB_CadDestinatario, SB_CepColeta, SB_CepEntrega,
                                                             SB_CidadeColeta, SB_CidadeEntrega, SB_TipoDocto, SB_AdicionaDocto, SB_RemoveDocto, SB_Cubagem, GbVoo})
        controle->setEnabled(edicao);
    SB_PesqTerceiro->setEnabled(edicao && pagador == QLatin1String("T"));
    SB_CadTerceiro->setEnabled(edicao && pagador == QLatin1String("T"));
    DbEdt_Terceiro->setEnabled(pagador == QLatin1String("T"));
    DbRGr_Informacao->setEnabled(edicao && pagador != QLatin1String("F"));
    findChild<QLabel*>(QStringLiteral("L_Destinatario"))
        ->setStyleSheet(pagador == QLatin1String("F") ? QStringLiteral("color: maroon") : QStringLiteral("color: navy"));
    for (int aba : {1, 2, 4})
        PageControl->setTabVisible(aba, aberta && !edicao);
    BtnColetaComplementar->setVisible(aberta && Coleta->Qry_Coleta->fieldByName(QStringLiteral("COLETA_AUTOMATICA")).asBoolean());
    DbEdt_KmRodado->setVisible(Coleta->ExigeKm);
    PnlInadimplente->setVisible(Coleta->PainelInadimplente);
    EdtNomeRemetente->setText(aberta ? Coleta->LinhaRemetente() : QString());
    const QVariant modal = aberta ? Coleta->Qry_Coleta->fieldByName(QStringLiteral("ID_MODAL")).value() : QVariant();
    EdtModal->setText(modal.isNull() ? QString()
                                     : FDMDataBase->ADODatabase
                                           ->queryValue(QStringLiteral("select ds_modal from dbo.operacao_modal where id_modal = :m"), {modal})
                                           .toString());
    CbCompetencia->clear();
    CbCompetencia->addItems(Coleta->Competencias);
    CbCompetencia->setCurrentText(Coleta->CompetenciaSelecionada);
    CbNumeroDocto->clear();
    CbNumeroDocto->addItems(Coleta->ItensDocumentos());
    CbNumeroDocto->setCurrentText(QString());
    mostraVoo();
    m_mostrando = false;
}

void TFCadColeta::mostraVoo()
{
    const VooColeta& voo = Coleta->Voo;
    const QSignalBlocker b1(DBEdtDtPrevVoo), b2(DBEdtDtPrevChegVoo);
    DBEdtVoo->setText(voo.numero);
    DBEdtDtPrevVoo->setText(voo.previsao);
    DBEdtDtPrevChegVoo->setText(voo.chegada);
    DBEdtCia->setText(voo.transportadora);
    DBEdtViaVooOrig->setText(voo.viaOrigem);
    DBEdtViaVooDest->setText(voo.viaDestino);
    for (QLineEdit* travado : {DBEdtCia, DBEdtViaVooOrig, DBEdtViaVooDest}) {
        travado->setReadOnly(voo.travado);
        travado->setStyleSheet(voo.travado ? QStringLiteral("color: white; background: palette(highlight)") : QString());
    }
}

QString AbreCadastroCliente()
{
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFCadCliente"), true);
    return RetornoPesquisa1.trimmed();
}

// --- Operations other screens call ----------------------------------------------------------------

void TFCadColeta::abreColeta(const QString& sigla, int numero)
{
    const QVariant grupo = FDMDataBase->ADODatabase->queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla=:sig"),
                                                                {sigla.trimmed()});
    if (!grupo.isNull())
        setChaveColeta(grupo.toInt(), numero);
    PesquisarClick(this);
}

void TFCadColeta::AbreDocumento(const QString& codigo, const QString& numero)
{
    abreColeta(codigo, numero.trimmed().toInt());
}

void TFCadColeta::setEditColeta(QLineEdit* edit)
{
    m_editAlvo = edit;
    Coleta->Tela.alvoChave = [this](const QString& chave) {
        if (m_editAlvo)
            m_editAlvo->setText(chave);
        m_editAlvo = nullptr;
    };
}

void TFCadColeta::RestauraJanelaColeta()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

// --- Tool bar ----------------------------------------------------------------------------------------

// The order's print belongs to another screen, reached by name: without it nothing is asked.
void TFCadColeta::perguntaImpressao()
{
    if (Coleta->ImpressaoPendente != QLatin1String("S"))
        return;
    if (MensagemSistema(this, QStringLiteral("A Ordem de Coleta anterior não foi impressa.\rDeseja Imprimí-la agora?"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        ImprimirClick(this);
}

void TFCadColeta::IncluirClick(QObject* sender)
{
    Q_UNUSED(sender);
    m_editAlvo = nullptr;
    perguntaImpressao();
    PnlInadimplente->hide();
    LimpaLocalColeta();
    EdtCidadeEntrega->clear();
    EdtUFEntrega->clear();
    Coleta->Incluir();
    PageControl->setCurrentIndex(0);
    if (DbEdt_ClienteRem->isVisible())
        DbEdt_ClienteRem->setFocus();
}

void TFCadColeta::AlterarClick()
{
    Coleta->Alterar();
}

void TFCadColeta::ExcluirClick()
{
    if (Coleta->Excluir())
        Incluir->setFocus();
}

void TFCadColeta::GravarClick(QObject* sender)
{
    Gravar->setEnabled(false);
    try {
        Coleta->Gravar(proprio(sender));
    } catch (const korv::db::Abort&) {
    }
    mostraEstado();
}

void TFCadColeta::CancelarClick()
{
    Coleta->Cancelar();
    PnlInadimplente->hide();
    LimpaLocalColeta();
}

void TFCadColeta::fechaEmbutidos()
{
    for (QPointer<QWidget>* embutido : {&m_acompanhamento, &m_notas, &m_arquivos}) {
        if (*embutido) {
            (*embutido)->close();
            delete embutido->data();
        }
        *embutido = nullptr;
    }
}

void TFCadColeta::PesquisarClick(QObject* sender)
{
    Q_UNUSED(sender);
    fechaEmbutidos();
    perguntaImpressao();
    std::optional<ChaveColeta> chave;
    // The preset key is used once; without one the pick-up lookup gives the key.
    if (!Coleta->Pesquisar()) {
        const QString grupo = AbrePesquisa(QStringLiteral("TFPesqComplexaColeta"));
        if (!grupo.trimmed().isEmpty())
            chave = ChaveColeta{grupo.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt()};
        if (chave)
            Coleta->Pesquisar(chave);
    }
    EdtCidadeColeta->setText(Coleta->Aberta() ? FDMDataBase->ADODatabase->queryValue(
                                                    QStringLiteral("select descricao from dbo.cidade where codigo = :c"),
                                                    {Coleta->Qry_Coleta->fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value()})
                                                    .toString()
                                              : QString());
    PageControl->setCurrentIndex(0);
}

// Printing is offered again until the order was really printed or shown: a refusal of the
// database, a cancelled order or a failed download leave it unprinted.
void TFCadColeta::ImprimirClick(QObject* sender)
{
    Q_UNUSED(sender);
    if (!Coleta->Aberta())
        return;
    Coleta->ImpressaoPendente = QStringLiteral("N");
    bool impressa = false;
    {
        CursorEspera espera;
        impressa = ImprimeOrdemColeta(Coleta->Conexao(), Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                      Coleta->Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asInteger(),
                                      ckVisualizar->isChecked(), this);
    }
    if (!impressa)
        return;
    Coleta->Qry_Coleta->refresh();
    LblNaoImpressa->hide();
}

void TFCadColeta::EnviarEmail1Click() { EnviaInformativoColeta(); }

void TFCadColeta::EnviaInformativoColeta()
{
    if (!Coleta->Aberta())
        return;
    const bool simples = LayoutSimplesInformativoColeta();
    const InformativoColeta dados =
        LeInformativoColeta(Coleta->Conexao(), *Coleta->Qry_Coleta, Coleta->Qry_Cubagem, DbEdt_ClienteRem->text());
    const QString assunto = AssuntoInformativoColeta(textoCampo(*Coleta, "EMERGENCIA"), EdtNomeRemetente->text(),
                                                     dados.siglaRemetente, dados.siglaDestino);
    EditaEmail(assunto, {}, {}, true, {CorpoInformativoColeta(dados, simples)});
}

void TFCadColeta::SairClick(QObject* sender)
{
    if (Coleta->Aberta() && proprio(sender))
        perguntaImpressao();
    const QStringList retorno = Coleta->Retorno();
    RetornoPesquisa1 = retorno.value(0);
    RetornoPesquisa2 = retorno.value(1);
    RetornoPesquisa3 = retorno.value(2);
    close();
}

// --- Parties and destinations ------------------------------------------------------------------------

void TFCadColeta::DbEdt_ClienteRemExit(QObject* sender)
{
    Q_UNUSED(sender);
    Coleta->SaidaRemetente();
    if (Coleta->EmEdicao() && !textoCampo(*Coleta, "COD_CNPJ_CPF_REMETENTE").isEmpty() &&
        (textoCampo(*Coleta, "PAGADOR") == QLatin1String("C") || textoCampo(*Coleta, "PAGADOR") == QLatin1String("A"))) {
        const QString conteudo = DBCb_Conteudo->currentText();
        CarregaConteudoCliente(DBCb_Conteudo, DocumentoColeta, Coleta->CnpjPagador(), textoCampo(*Coleta, "COD_CNPJ_CPF_REMETENTE"));
        if (DBCb_Conteudo->findText(conteudo) >= 0)
            DBCb_Conteudo->setCurrentText(conteudo);
    }
}

void TFCadColeta::SB_PesqRemetenteClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!Coleta->EmEdicao())
        return;
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).setValue(cnpj.trimmed().isEmpty() ? QVariant() : QVariant(cnpj.trimmed()));
    if (!cnpj.trimmed().isEmpty())
        DbEdt_ClienteRemExit(SB_PesqRemetente);
}

void TFCadColeta::SB_PesqDestinatarioClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!Coleta->EmEdicao() || cnpj.trimmed().isEmpty())
        return;
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_DESTINATARIO")).setValue(cnpj.trimmed());
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("NOME_DESTINATARIO")).setValue(RetornoPesquisa2.left(40));
    if (textoCampo(*Coleta, "PAGADOR") == QLatin1String("F") && Coleta->VerificaDevedor(cnpj))
        return;
    Coleta->SaidaDestinatario();
}

void TFCadColeta::SB_PesqTerceiroClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!Coleta->EmEdicao() || cnpj.trimmed().isEmpty())
        return;
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_TERCEIRO")).setValue(cnpj.trimmed());
    if (textoCampo(*Coleta, "PAGADOR") == QLatin1String("T"))
        Coleta->VerificaDevedor(cnpj);
}

void TFCadColeta::SB_CadRemetenteClick()
{
    const QString cnpj = AbreCadastroCliente();
    // Closing the register without a client keeps the sender typed.
    if (Coleta->EmEdicao() && !cnpj.isEmpty())
        Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).setValue(cnpj);
}

void TFCadColeta::SB_CadDestinatarioClick()
{
    const QString cnpj = AbreCadastroCliente();
    if (!Coleta->EmEdicao() || cnpj.isEmpty())
        return;
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_DESTINATARIO")).setValue(cnpj);
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("NOME_DESTINATARIO")).setValue(RetornoPesquisa3.trimmed().left(40));
    if (textoCampo(*Coleta, "PAGADOR") == QLatin1String("F"))
        Coleta->VerificaDevedor(cnpj);
}

void TFCadColeta::SB_CadTerceiroClick()
{
    const QString cnpj = AbreCadastroCliente();
    if (!Coleta->EmEdicao() || cnpj.isEmpty())
        return;
    Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_TERCEIRO")).setValue(cnpj);
    if (textoCampo(*Coleta, "PAGADOR") == QLatin1String("T"))
        Coleta->VerificaDevedor(cnpj);
}

void TFCadColeta::SB_PesqSiglaDestinoClick()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea"));
    if (Coleta->EmEdicao() && !sigla.trimmed().isEmpty())
        Coleta->Qry_Coleta->fieldByName(QStringLiteral("SIG_DEST_AEREA")).setValue(sigla.trimmed());
}

void TFCadColeta::DbEdt_DestinatarioExit()
{
    if (!Coleta->SaidaDestinatario())
        DbEdt_Destinatario->setFocus();
}

void TFCadColeta::DbEdt_SiglaDestinoExit()
{
    if (!Coleta->SaidaSiglaDestino())
        DbEdt_SiglaDestino->setFocus();
}

void TFCadColeta::DbRGr_PagaClick()
{
    Coleta->AlteraPagador(DbRGr_Paga->value());
}

void TFCadColeta::DbRGr_InformacaoClick()
{
    Coleta->AlteraDestinoInformado(DbRGr_Informacao->value());
}

void TFCadColeta::DbEdt_DataColetaExit()
{
    if (!Coleta->ConfereDataColeta())
        DbEdt_DataColeta->setFocus();
}

void TFCadColeta::SB_CidadeDestinoClick()
{
    if (!Coleta->EmEdicao())
        return;
    // The lookup's answer goes straight to the row: the open editor would write its old text back.
    DBGridDestino->closeEditor(true);
    const QString cidade = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    bool ok = false;
    const int codigo = cidade.toInt(&ok);
    Coleta->CidadeDestinoEscolhida(ok ? QVariant(codigo) : QVariant());
}

void TFCadColeta::DBGridDestinoColExit(int coluna)
{
    if (Coleta->EmEdicao())
        Coleta->SaidaColunaDestino(DBGridDestino->column(coluna).fieldName);
}

bool TFCadColeta::DBGridDestinoKeyDown(int tecla)
{
    if (!Coleta->EmEdicao())
        return tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_Delete || tecla == Qt::Key_Insert ||
               tecla == Qt::Key_Tab;
    korv::db::Dataset& destino = *Coleta->Qry_Destino;
    if (!destino.isActive())
        return false;
    if (tecla == Qt::Key_Delete) {
        executa([&destino] {
            if (destino.state() == DatasetState::Insert)
                destino.cancel();
            else if (!destino.isEmpty())
                destino.deleteRecord();
        });
        return true;
    }
    if (tecla == Qt::Key_Insert) {
        executa([&destino] { destino.append(); });
        return true;
    }
    return false;
}

// --- Places, operation, documents, cubage -------------------------------------------------------------

void TFCadColeta::SB_LocalColetaClienteClick(LugarColeta lugar)
{
    if (!Coleta->EmEdicao())
        return;
    const QString prefixo = lugar == LugarColeta::Coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    Coleta->Qry_Coleta->fieldByName(prefixo + QStringLiteral("_COD_CNPJ_CPF")).setValue(cnpj.trimmed().isEmpty() ? QVariant() : QVariant(cnpj.trimmed()));
    QString cidade, uf;
    Coleta->LugarDoCliente(lugar, cidade, uf);
    (lugar == LugarColeta::Coleta ? EdtCidadeColeta : EdtCidadeEntrega)->setText(cidade);
    (lugar == LugarColeta::Coleta ? EdtUFColeta : EdtUFEntrega)->setText(uf);
}

void TFCadColeta::EdtCidadeExit(LugarColeta lugar)
{
    QLineEdit* cidade = lugar == LugarColeta::Coleta ? EdtCidadeColeta : EdtCidadeEntrega;
    QLineEdit* uf = lugar == LugarColeta::Coleta ? EdtUFColeta : EdtUFEntrega;
    if (!Coleta->ResolveCidade(lugar, cidade->text(), uf->text())) {
        cidade->clear();
        cidade->setFocus();
    }
}

void TFCadColeta::SB_CepClick(LugarColeta lugar)
{
    if (!Coleta->EmEdicao())
        return;
    const bool coleta = lugar == LugarColeta::Coleta;
    auto* editCep = findChild<DBEdit*>(QStringLiteral("DbEdt_Local%1_CEP").arg(coleta ? QStringLiteral("Coleta") : QStringLiteral("Entrega")));
    const QString cep = editCep->text().trimmed();
    if (cep.isEmpty())
        return;
    // The button takes no focus: the CEP typed has not reached the record yet.
    editCep->field()->setValue(cep);
    EnderecoCEP achado;
    // An unknown CEP leaves the address typed as it is.
    if (!BuscaCEP(cep, achado))
        return;
    QLineEdit* cidade = coleta ? EdtCidadeColeta : EdtCidadeEntrega;
    cidade->setText(achado.cidade);
    (coleta ? EdtUFColeta : EdtUFEntrega)->setText(achado.uf);
    if (!Coleta->LugarDoCep(lugar, {achado.logAbrev, achado.endereco, achado.bairro, achado.codCidade, achado.cidade, achado.uf})) {
        cidade->clear();
        cidade->setFocus();
    }
    mostraEstado();
}

void TFCadColeta::SB_CidadeLugarClick(LugarColeta lugar)
{
    if (!Coleta->EmEdicao())
        return;
    const bool coleta = lugar == LugarColeta::Coleta;
    QLineEdit* cidade = coleta ? EdtCidadeColeta : EdtCidadeEntrega;
    QLineEdit* uf = coleta ? EdtUFColeta : EdtUFEntrega;
    QString codigo;
    {
        // Without a state typed every city is offered.
        std::optional<RestringePesquisa> doEstado;
        if (!uf->text().trimmed().isEmpty())
            doEstado.emplace(QStringLiteral("SIG_ESTADO"), uf->text().trimmed().toUpper());
        codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    }
    cidade->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2.trimmed());
    uf->setText(codigo.isEmpty() ? QString() : RetornoPesquisa3.trimmed());
    Coleta->Qry_Coleta->fieldByName(coleta ? QStringLiteral("LOCAL_COLETA_COD_CIDADE") : QStringLiteral("LOCAL_ENTREGA_COD_CIDADE"))
        .setValue(codigo.isEmpty() ? QVariant() : QVariant(codigo.toInt()));
    if (coleta)
        Coleta->AtualizaCompetencias();
    mostraEstado();
}

QString PesquisaOperacaoModalColeta(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Operações Modais");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISAOPERACAOMODALCOLETA");
    pesquisa.config.colunas = QStringLiteral("ID_MODAL AS [ID], DS_MODAL AS [Descrição], tp_Emergencia AS [Emergência], "
                                             "tp_ExigeKM as [Exige KM]");
    pesquisa.config.campos = QStringLiteral("ID_MODAL,DS_MODAL");
    pesquisa.config.campoChave = QStringLiteral("ID_MODAL");
    pesquisa.config.ordem = QStringLiteral("ID_MODAL");
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("Descrição"), QStringLiteral("Emergência"),
                                QStringLiteral("Exige KM")};
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    return AbrePesquisaConfiguravel(dono, pesquisa);
}

void TFCadColeta::SB_ModalClick()
{
    if (!Coleta->EmEdicao())
        return;
    const QString id = PesquisaOperacaoModalColeta(this);
    Coleta->AplicaModal(id.trimmed().isEmpty() ? QVariant() : QVariant(id.trimmed().toInt()), RetornoPesquisa3, RetornoPesquisa4);
}

void TFCadColeta::SB_TipoDoctoClick()
{
    AbrePesquisa(QStringLiteral("TFPesqDiversosColeta"));
    if (RetornoPesquisa3.trimmed().isEmpty())
        return;
    m_idDocto = RetornoPesquisa3.trimmed().toInt();
    LblTipoDocto->setText(RetornoPesquisa1.trimmed());
}

void TFCadColeta::SB_AdicionaDoctoClick()
{
    if (m_idDocto == 0 || CbNumeroDocto->currentText().trimmed().isEmpty())
        return;
    Coleta->AdicionaDocumento(m_idDocto, CbNumeroDocto->currentText());
}

void TFCadColeta::SB_RemoveDoctoClick()
{
    if (Coleta->RemoveDocumento(CbNumeroDocto->currentText()))
        CbNumeroDocto->setCurrentText(QString());
}

void TFCadColeta::SB_CubagemClick()
{
    if (!Coleta->EmEdicao())
        return;
    PnlCubagem->show();
    PnlCubagem->raise();
}

// The payer's check list: the recipient for "F", the third party for "T", the sender otherwise.
void TFCadColeta::BtnCheckListClick()
{
    if (Coleta->Aberta())
        AbreCheckList(Coleta->CnpjPagador());
}

// The grid's current row goes without a question, as the grid's own delete key does.
void TFCadColeta::BtnExcluirLinhaCubagemClick()
{
    korv::db::Dataset& cubagens = *Coleta->Qry_Cubagem;
    if (!Coleta->EmEdicao() || !cubagens.isActive() || cubagens.isEmpty())
        return;
    cubagens.deleteRecord();
}

void TFCadColeta::BtnOkCubagemClick()
{
    PnlCubagem->hide();
    if (Coleta->Qry_Cubagem->state() == DatasetState::Insert || Coleta->Qry_Cubagem->state() == DatasetState::Edit)
        Coleta->Qry_Cubagem->post();
    Coleta->CalculaCubagem();
}

void TFCadColeta::BtnColetaComplementarClick()
{
    Coleta->GeraComplementar();
}

// --- Flights and the open-invoice panel -----------------------------------------------------------------

void TFCadColeta::DBEdtVooExit()
{
    if (Coleta->EmEdicao() && DBEdtVoo->text().trimmed() != Coleta->Voo.numero)
        Coleta->DefineVooColeta(DBEdtVoo->text());
}

void TFCadColeta::DBEdtDtPrevVooChange()
{
    Coleta->Voo.numero = DBEdtVoo->text().trimmed();
    Coleta->Voo.previsao = DBEdtDtPrevVoo->text().trimmed();
    Coleta->Voo.chegada = DBEdtDtPrevChegVoo->text().trimmed();
    Coleta->Voo.transportadora = DBEdtCia->text().trimmed();
    Coleta->Voo.viaOrigem = DBEdtViaVooOrig->text().trimmed();
    Coleta->Voo.viaDestino = DBEdtViaVooDest->text().trimmed();
    Coleta->DatasVooAlteradas();
}

bool TFCadColeta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == DBEdtViaVooOrig || watched == DBEdtViaVooDest)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        executa([this, edit] { DBEdtViaVooOrigDblClick(edit); });
        return true;
    }
    return korv::ui::Form::eventFilter(watched, event);
}

void TFCadColeta::DBEdtViaVooOrigDblClick(QLineEdit* edit)
{
    edit->setText(PesquisaVia(this));
    DBEdtDtPrevVooChange();
}

void TFCadColeta::DBEdtViaVooOrigExit()
{
    if (DBEdtViaVooDest->isEnabled() && DBEdtViaVooDest->isVisible())
        DBEdtViaVooDest->setFocus();
}

void TFCadColeta::DbRGr_EmergenciaExit()
{
    Coleta->SaidaEmergencia();
}

void TFCadColeta::LimpaLocalColeta()
{
    for (const char* campo : {"", "_CEP", "_ENDERECO_LOG", "_ENDERECO", "_ENDERECO_NR", "_ENDERECO_COMPL", "_BAIRRO", "_FONE"})
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("DbEdt_LocalColeta") + QLatin1String(campo)))
            edit->clear();
    EdtCidadeColeta->clear();
    EdtUFColeta->clear();
}

void TFCadColeta::btnLiberarClick()
{
    Coleta->LiberaInadimplente();
    PnlInadimplente->setVisible(Coleta->PainelInadimplente);
}

void TFCadColeta::btnCancelarInadimplenteClick()
{
    Coleta->CancelaInadimplente();
    PnlInadimplente->hide();
}

// --- Embedded tabs ----------------------------------------------------------------------------------

void TFCadColeta::abreAbaEmbutida(int indice)
{
    if (!Coleta->Aberta() || Coleta->Qry_Coleta->isEmpty())
        return;
    struct Aba {
        QWidget* pagina;
        QPointer<QWidget>* forma;
        const char* classe;
    };
    const Aba abas[] = {{TabOcorrencia, &m_acompanhamento, "TFcadAcompanhamento"},
                        {TabND, &m_notas, "TFPesqComplexa_Coleta_ND"},
                        {TabArquivos, &m_arquivos, "TFCadColetaArquivos"}};
    for (const Aba& aba : abas) {
        if (PageControl->widget(indice) != aba.pagina || *aba.forma)
            continue;
        QWidget* forma = korv::ui::FormRegistry::create(QLatin1String(aba.classe));
        if (!forma) {
            // A page this version does not hold says so instead of staying blank.
            auto* aviso = new QLabel(PageControl->tabText(indice) + QStringLiteral(": não está disponível nesta versão."),
                                     aba.pagina);
            aviso->setObjectName(QStringLiteral("LblAbaIndisponivel"));
            aviso->setAlignment(Qt::AlignCenter);
            aba.pagina->layout()->addWidget(aviso);
            *aba.forma = aviso;
            return;
        }
        *aba.forma = forma;
        forma->setParent(aba.pagina, Qt::Widget);
        aba.pagina->layout()->addWidget(forma);
        forma->show();
        // The pick-up's notes and files show the loaded pick-up.
        if (forma->metaObject()->indexOfMethod("MostraColeta(int,int)") >= 0)
            QMetaObject::invokeMethod(forma, "MostraColeta",
                                      Q_ARG(int, Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()),
                                      Q_ARG(int, Coleta->Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asInteger()));
        if (auto* historico = forma->findChild<korv::db::Dataset*>(QStringLiteral("QryHistoric"))) {
            historico->close();
            historico->paramByName(QStringLiteral("NUMERO")).value = Coleta->Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value();
            historico->paramByName(QStringLiteral("GRPEMP")).value = Coleta->Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
            historico->paramByName(QStringLiteral("TIPO")).value = QStringLiteral("C");
            historico->open();
        }
    }
}
