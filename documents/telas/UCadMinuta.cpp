/*
 * Drives the dispatch-note entry screen: it builds the tabs, binds the controls to the datasets of
 * a TMinuta object and forwards the clerk's actions to it. The rules live in TMinuta, which
 * reaches back through the callbacks and signals wired in ligaDocumento() to ask, to focus a
 * field, to change tab or to open the pick-up panel. After an action, HabilitaBotoesMinuta() and
 * DS_NotaDespachoStateChange() bring buttons and fields in line with the document's state. Lookups
 * answer through the global RetornoPesquisa registers, which must be read before another lookup
 * runs. Edt_Emissao and CbGrpColeta are unbound, so their text is copied by hand.
 */
#include "documents/telas/UCadMinuta.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <vector>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "documents/telas/URelListagem_NF_Cubagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/FormRegistry.h"

using korv::db::DatasetState;
using korv::ui::DBComboBox;
using korv::ui::DBEdit;

namespace {

// Fetched at each print by ImprimirClick() and deleted from the system folder when the screen
// closes.
const QString kRelatorioMinuta = QStringLiteral("Minuta.rpt");

// Creates an edit bound to one field of the given source. With leitura the field is read-only
// whatever state the document is in, which is how values the clerk does not type here are shown.
DBEdit* editCampo(QWidget* pai, const QString& nome, korv::ui::DataSource* fonte, const QString& campo,
                  bool leitura = false)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->setDataSource(fonte);
    edit->setDataField(campo);
    edit->setUpperCase(true);
    if (leitura)
        edit->setReadOnlyField(true);
    return edit;
}

// The combo is editable, so a value outside its list can be shown and typed. Editable also means
// that lineEdit() exists, which ligaDocumento() relies on when it connects to the airport combos.
DBComboBox* comboCampo(QWidget* pai, const QString& nome, korv::ui::DataSource* fonte, const QString& campo)
{
    auto* combo = new DBComboBox(pai);
    combo->setObjectName(nome);
    combo->setEditable(true);
    combo->setDataSource(fonte);
    combo->setDataField(campo);
    return combo;
}

QToolButton* botaoPesquisa(QWidget* pai, const QString& nome, const QString& texto = QStringLiteral("..."))
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    return botao;
}

// The in-place editor of the cubage code: the code is typed, up to 2 characters; its ellipsis
// only keeps the cursor in it.
class SiglaCubagemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(2);
        QAbstractButton* botao = BotaoNoEdit(edit, QStringLiteral("SB_SiglaCubagem"));
        // The edit is the context object of the connection, so the connection ends together with
        // the short-lived editor.
        QObject::connect(botao, &QAbstractButton::clicked, edit, [edit] { edit->setFocus(); });
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The model is written only when the trimmed, upper-case text differs from the stored one;
        // passing through a cell without changing it does not touch the record. Typing "ab" over
        // "AB" counts as no change.
        const QString texto = static_cast<QLineEdit*>(editor)->text().trimmed().toUpper();
        if (texto != index.data(Qt::EditRole).toString())
            model->setData(index, texto, Qt::EditRole);
    }
};

QLabel* rotulo(QWidget* pai, const QString& texto)
{
    return new QLabel(texto, pai);
}

}  // namespace

// The order matters: Minuta must exist before montaTela(), whose data sources point at its
// datasets, and the controls must exist before ligaDocumento() connects them.
TFCadMinuta::TFCadMinuta(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadMinuta"));
    setWindowTitle(QStringLiteral("Cadastro de Minutas"));
    // The window stays above the others unless JanelasForaDoTopo() returns true.
    setWindowFlag(Qt::WindowStaysOnTopHint, !JanelasForaDoTopo());
    Minuta = new TMinuta(FDMDataBase->ADODatabase, this);
    // Every key passes the shared filter: upper case, no accents (the password too, as at login).
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    montaTela();
    ligaDocumento();
    // Every list of the screen is filled once, when it is created.
    DBCb_Enb->clear();
    DBCb_Carga->clear();
    DBCb_Enb->addItems(Minuta->Embalagens);
    DBCb_Carga->addItems(Minuta->Conteudos);
    // The whole airport table feeds the two "Comp" combos once. The other two airport combos hold
    // the airports of the party at hand and are refilled by atualizaListas().
    Qry_SiglaAerea = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                           QStringLiteral("select * from dbo.siglaaerea order by sigla"), this);
    Qry_SiglaAerea->setObjectName(QStringLiteral("Qry_SiglaAerea"));
    Qry_SiglaAerea->open();
    DBCBx_AereaCompRem->fillFromDataset(*Qry_SiglaAerea, QStringLiteral("SIGLA"));
    DBCBx_AereaCompDest->fillFromDataset(*Qry_SiglaAerea, QStringLiteral("SIGLA"));
    // Puts buttons and fields in their idle state at once, without waiting for a first state
    // change from the document.
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    CarregaImagensFormulario(this);
}

TFCadMinuta::~TFCadMinuta()
{
    // The document goes first, while the controls it would tell still stand.
    DS_NotaDespacho->onStateChange = {};
    // The state edits are cleared as the document's datasets go, and would ask it about its edit.
    for (QObject* origem : std::initializer_list<QObject*>{Minuta, Minuta->Qry_NotaFiscal, Minuta->Qry_Cubagem, DS_NotaFiscal,
                                                           DS_Cubagem, DbEdt_EstadoRem, DbEdt_EstadoDest})
        origem->disconnect(this);
    // Minuta is a child of the form and would otherwise be destroyed by the QObject base, after
    // the members of this class are gone. Deleting a child removes it from its parent's list, so
    // it is not deleted a second time.
    delete Minuta;
    Minuta = nullptr;
}

// --- Layout ----------------------------------------------------------------------------------------------

void TFCadMinuta::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    // The three sources are created ahead of the tabs because each bound control takes its source
    // as it is built.
    DS_NotaDespacho = new korv::ui::DataSource(Minuta->Qry_NotaDespacho, this);
    DS_NotaDespacho->setObjectName(QStringLiteral("DS_NotaDespacho"));
    DS_NotaFiscal = new korv::ui::DataSource(Minuta->Qry_NotaFiscal, this);
    DS_NotaFiscal->setObjectName(QStringLiteral("DS_NotaFiscal"));
    DS_Cubagem = new korv::ui::DataSource(Minuta->Qry_Cubagem, this);
    DS_Cubagem->setObjectName(QStringLiteral("DS_Cubagem"));

    auto* barra = new QHBoxLayout;
    // Creates a button, stores it in the member passed by reference and adds it to the bar in call
    // order. The click handler copies acao, since the parameter is gone by the time a click
    // arrives.
    auto botao = [&](QPushButton*& alvo, const char* nome, const QString& legenda, void (TFCadMinuta::*acao)()) {
        alvo = new QPushButton(legenda, this);
        alvo->setObjectName(QLatin1String(nome));
        barra->addWidget(alvo);
        AoClicar(alvo, this, [this, acao] { (this->*acao)(); });
    };
    botao(Incluir, "Incluir", QStringLiteral("&Incluir"), &TFCadMinuta::IncluirClick);
    botao(Alterar, "Alterar", QStringLiteral("&Altera"), &TFCadMinuta::AlterarClick);
    botao(Cancelar, "Cancelar", QStringLiteral("&Cancela"), &TFCadMinuta::CancelarClick);
    botao(Gravar, "Gravar", QStringLiteral("&Grava"), &TFCadMinuta::GravarClick);
    botao(Buscar, "Buscar", QStringLiteral("&Busca"), &TFCadMinuta::BuscarClick);
    Buscar->setToolTip(QStringLiteral("Pesquisa rápida"));
    botao(Pesquisar, "Pesquisar", QStringLiteral("&Pesquisa"), &TFCadMinuta::PesquisarClick);
    Pesquisar->setToolTip(QStringLiteral("Pesquisa"));
    botao(Imprimir, "Imprimir", QStringLiteral("Im&primir"), &TFCadMinuta::ImprimirClick);
    botao(Excluir, "Excluir", QStringLiteral("&Extorna"), &TFCadMinuta::ExcluirClick);
    botao(Sair, "Sair", QStringLiteral("&Sair"), &TFCadMinuta::SairClick);
    barra->addStretch();
    layout->addLayout(barra);

    PageControl_Principal = new QTabWidget(this);
    PageControl_Principal->setObjectName(QStringLiteral("PageControl_Principal"));
    TabLancamento = montaLancamento();
    TabValores = montaValores();
    TabInformativo = montaInformativo();
    // This tab stays empty, with just a layout, until abreOcorrencia() places the follow-up form
    // in it.
    TabOcorrencia = new QWidget(this);
    TabOcorrencia->setObjectName(QStringLiteral("TabOcorrencia"));
    new QVBoxLayout(TabOcorrencia);
    PageControl_Principal->addTab(TabLancamento, QStringLiteral("Lançamento"));
    PageControl_Principal->addTab(TabValores, QStringLiteral("Valores"));
    PageControl_Principal->addTab(TabInformativo, QStringLiteral("Informativo"));
    PageControl_Principal->addTab(TabOcorrencia, QStringLiteral("Ocorrência"));
    layout->addWidget(PageControl_Principal, 1);
    // Connected after the tabs are added: a QTabWidget emits currentChanged for its first tab,
    // which would run the tab check while the screen is still being built.
    connect(PageControl_Principal, &QTabWidget::currentChanged, this,
            [this] { ExecutaAcao(this, [this] { PageControl_PrincipalChange(); }); });

    auto* rodape = new QHBoxLayout;
    DbEdt_StatusTransacao = editCampo(this, QStringLiteral("DbEdt_StatusTransacao"), DS_NotaDespacho,
                                      QStringLiteral("STATUS_TRANSACAO"), true);
    DbEdt_Operador = editCampo(this, QStringLiteral("DbEdt_Operador"), DS_NotaDespacho, QStringLiteral("OPERADOR"), true);
    Lbl_Status = new QLabel(this);
    Lbl_Status->setObjectName(QStringLiteral("Lbl_Status"));
    L_Calcula = new QLabel(QStringLiteral("ND Calculada.  [Não]"), this);
    L_Calcula->setObjectName(QStringLiteral("L_Calcula"));
    LblMsgEmergencia = new QLabel(QStringLiteral("EMERGÊNCIA"), this);
    LblMsgEmergencia->setObjectName(QStringLiteral("LblMsgEmergencia"));
    LblMsgEmergencia->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblMsgEmergencia->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DbEdt_StatusTransacao, DbEdt_Operador, Lbl_Status, LblMsgEmergencia,
                                                      L_Calcula})
        rodape->addWidget(w);
    layout->addLayout(rodape);
    // The panel is not placed in a layout. It floats over the form and is sized, centred and
    // raised by mostraPainel().
    montaPainel();
}

QWidget* TFCadMinuta::montaLancamento()
{
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("TabLancamento"));
    auto* grade = new QGridLayout(aba);
    // Runs through the grid's rows; the last widget of a row advances it. Rows 0 to 2 take the
    // identification, the contents and the pick-up, rows 3 to 5 the three parties, and the empty
    // row 6 gets the stretch that pushes everything up.
    int linha = 0;
    DbEdt_Grupo = editCampo(aba, QStringLiteral("DbEdt_Grupo"), DS_NotaDespacho, QStringLiteral("SIGLA_GRUPOEMPRESA"), true);
    DbEdt_CodGrupo =
        editCampo(aba, QStringLiteral("DbEdt_CodGrupo"), DS_NotaDespacho, QStringLiteral("COD_GRUPOEMPRESA"), true);
    SB_PesqGrupoEmp = botaoPesquisa(aba, QStringLiteral("SB_PesqGrupoEmp"));
    DbEdt_Numero = editCampo(aba, QStringLiteral("DbEdt_Numero"), DS_NotaDespacho, QStringLiteral("NUMERO_ND"), true);
    Edt_Emissao = new QLineEdit(aba);
    Edt_Emissao->setObjectName(QStringLiteral("Edt_Emissao"));
    // In a Qt mask 9 is a required digit and 0 an optional one. Even when nothing is typed the
    // text still holds the separators, so emptiness has to be tested on the digits alone.
    Edt_Emissao->setInputMask(QStringLiteral("90/90/0000 00:00"));
    grade->addWidget(rotulo(aba, QStringLiteral("Grupo")), linha, 0);
    grade->addWidget(DbEdt_Grupo, linha, 1);
    grade->addWidget(DbEdt_CodGrupo, linha, 2);
    grade->addWidget(SB_PesqGrupoEmp, linha, 3);
    grade->addWidget(rotulo(aba, QStringLiteral("Número")), linha, 4);
    grade->addWidget(DbEdt_Numero, linha, 5);
    grade->addWidget(rotulo(aba, QStringLiteral("Emissão")), linha, 6);
    grade->addWidget(Edt_Emissao, linha++, 7);

    DBCb_Carga = comboCampo(aba, QStringLiteral("DBCb_Carga"), DS_NotaDespacho, QStringLiteral("CONTEUDO"));
    DBCb_Enb = comboCampo(aba, QStringLiteral("DBCb_Enb"), DS_NotaDespacho, QStringLiteral("EMBALAGEM"));
    DbEdt_Outros = editCampo(aba, QStringLiteral("DbEdt_Outros"), DS_NotaDespacho, QStringLiteral("OUTROS"));
    grade->addWidget(rotulo(aba, QStringLiteral("Conteúdo")), linha, 0);
    grade->addWidget(DBCb_Carga, linha, 1, 1, 2);
    grade->addWidget(rotulo(aba, QStringLiteral("Embalagem")), linha, 3);
    grade->addWidget(DBCb_Enb, linha, 4, 1, 2);
    grade->addWidget(rotulo(aba, QStringLiteral("Outros")), linha, 6);
    grade->addWidget(DbEdt_Outros, linha++, 7);

    CbGrpColeta = new QComboBox(aba);
    CbGrpColeta->setObjectName(QStringLiteral("CbGrpColeta"));
    CbGrpColeta->setEditable(true);
    DbEdt_Coleta = editCampo(aba, QStringLiteral("DbEdt_Coleta"), DS_NotaDespacho, QStringLiteral("COD_COLETA"));
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), aba);
    btnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    grade->addWidget(rotulo(aba, QStringLiteral("Coleta")), linha, 0);
    grade->addWidget(CbGrpColeta, linha, 1);
    grade->addWidget(DbEdt_Coleta, linha, 2, 1, 2);
    grade->addWidget(btnLimpar, linha++, 4);

    // Builds the box of one party and hands its controls back through the pointer references.
    // sufixo makes the object names and prefixo the field names: "Rem" with "REM_" gives
    // DbEdt_CidadeRem bound to REM_CIDADE. A control added here appears for sender and recipient
    // alike.
    auto parte = [&](const QString& titulo, const QString& sufixo, const QString& prefixo, DBEdit*& cnpj, DBEdit*& nome,
                     DBEdit*& endereco, DBEdit*& numero, DBEdit*& bairro, DBEdit*& estado, DBEdit*& cidade, DBEdit*& cep,
                     QToolButton*& pesq, QToolButton*& cad, QToolButton*& pesqCidade, DBComboBox*& aerea,
                     DBComboBox*& aereaComp, DBComboBox*& fone, DBEdit*& aereaLeitura) {
        auto* caixa = new QGroupBox(titulo, aba);
        caixa->setObjectName(QStringLiteral("GB_") + sufixo);
        auto* g = new QGridLayout(caixa);
        cnpj = editCampo(caixa, QStringLiteral("DbEdt_Cliente") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("COD_CNPJ_CPF"));
        pesq = botaoPesquisa(caixa, QStringLiteral("SB_PesqCliente") + sufixo);
        cad = botaoPesquisa(caixa, QStringLiteral("SB_CadCliente") + sufixo, QStringLiteral("+"));
        nome = editCampo(caixa, sufixo == QLatin1String("Rem") ? QStringLiteral("DbEdt_RemNome") : QStringLiteral("DbEdt_DestNome"),
                         DS_NotaDespacho, prefixo + QStringLiteral("NOME"));
        endereco = editCampo(caixa, QStringLiteral("DbEdt_Endereco") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("ENDERECO"));
        numero = editCampo(caixa, QStringLiteral("DbEdt_Numero") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("ENDERECO_NR"));
        bairro = editCampo(caixa, QStringLiteral("DbEdt_Bairro") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("BAIRRO"));
        estado = editCampo(caixa, QStringLiteral("DbEdt_Estado") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("ESTADO"));
        cidade = editCampo(caixa, QStringLiteral("DbEdt_Cidade") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("CIDADE"));
        pesqCidade = botaoPesquisa(caixa, QStringLiteral("SB_PesqCidade") + sufixo);
        cep = editCampo(caixa, QStringLiteral("DbEdt_Cep") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("CEP"));
        // Two combos are bound to the same airport field: this one offers the airports of the
        // party, the next one the whole airport table. A choice in either goes to the same place.
        aerea = comboCampo(caixa, QStringLiteral("DBCBx_Aerea") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("SIGLAAEREA"));
        aereaComp = comboCampo(caixa, QStringLiteral("DBCBx_AereaComp") + sufixo, DS_NotaDespacho,
                               prefixo + QStringLiteral("SIGLAAEREA"));
        fone = comboCampo(caixa, QStringLiteral("DBCBx_Fone") + sufixo, DS_NotaDespacho, prefixo + QStringLiteral("FONE"));
        // Outside an edit the airport shows in a read-only edit over the party's list.
        aereaLeitura = editCampo(caixa, QStringLiteral("DbEdt_Aerea") + sufixo, DS_NotaDespacho,
                                 prefixo + QStringLiteral("SIGLAAEREA"), true);
        g->addWidget(rotulo(caixa, QStringLiteral("CNPJ/CPF")), 0, 0);
        g->addWidget(cnpj, 0, 1);
        g->addWidget(pesq, 0, 2);
        g->addWidget(cad, 0, 3);
        g->addWidget(rotulo(caixa, QStringLiteral("Nome")), 0, 4);
        g->addWidget(nome, 0, 5, 1, 3);
        g->addWidget(rotulo(caixa, QStringLiteral("Endereço")), 1, 0);
        g->addWidget(endereco, 1, 1, 1, 3);
        g->addWidget(numero, 1, 4);
        g->addWidget(rotulo(caixa, QStringLiteral("Bairro")), 1, 5);
        g->addWidget(bairro, 1, 6, 1, 2);
        g->addWidget(rotulo(caixa, QStringLiteral("UF")), 2, 0);
        g->addWidget(estado, 2, 1);
        g->addWidget(rotulo(caixa, QStringLiteral("Cidade")), 2, 2);
        g->addWidget(cidade, 2, 3, 1, 2);
        g->addWidget(pesqCidade, 2, 5);
        g->addWidget(rotulo(caixa, QStringLiteral("CEP")), 2, 6);
        g->addWidget(cep, 2, 7);
        g->addWidget(rotulo(caixa, QStringLiteral("Sigla Aérea")), 3, 0);
        g->addWidget(aerea, 3, 1);
        // Shares the cell of the party's airport combo; DS_NotaDespachoStateChange() keeps one of
        // the two visible at a time.
        g->addWidget(aereaLeitura, 3, 1);
        g->addWidget(aereaComp, 3, 2, 1, 2);
        g->addWidget(rotulo(caixa, QStringLiteral("Fone")), 3, 4);
        g->addWidget(fone, 3, 5, 1, 3);
        return caixa;
    };
    grade->addWidget(parte(QStringLiteral("Remetente"), QStringLiteral("Rem"), QStringLiteral("REM_"), DbEdt_ClienteRem,
                           DbEdt_RemNome, DbEdt_EnderecoRem, DbEdt_NumeroRem, DbEdt_BairroRem, DbEdt_EstadoRem,
                           DbEdt_CidadeRem, DbEdt_CepRem, SB_PesqClienteRem, SB_CadClienteRem, SB_PesqCidadeRem,
                           DBCBx_AereaRem, DBCBx_AereaCompRem, DBCBx_FoneRem, DbEdt_AereaRem),
                     linha++, 0, 1, 8);
    // The box is kept in a variable because the recipient gets one more row than the sender.
    QGroupBox* destino = parte(QStringLiteral("Destinatário"), QStringLiteral("Dest"), QStringLiteral("DEST_"),
                               DbEdt_ClienteDest, DbEdt_DestNome, DbEdt_EnderecoDest, DbEdt_NumeroDest, DbEdt_BairroDest,
                               DbEdt_EstadoDest, DbEdt_CidadeDest, DbEdt_CepDest, SB_PesqClienteDest, SB_CadClienteDest,
                               SB_PesqCidadeDest, DBCBx_AereaDest, DBCBx_AereaCompDest, DBCBx_FoneDest, DbEdt_AereaDest);
    DBRG_Localizacao = new korv::ui::DBRadioGroup(QString(), destino);
    DBRG_Localizacao->setObjectName(QStringLiteral("DBRG_Localizacao"));
    // The first list is what the clerk reads, the second what the field stores: CAPITAL is saved
    // as "C" and INTERIOR as "I".
    DBRG_Localizacao->setItems({QStringLiteral("CAPITAL"), QStringLiteral("INTERIOR")}, {QStringLiteral("C"), QStringLiteral("I")});
    DBRG_Localizacao->setDataSource(DS_NotaDespacho);
    DBRG_Localizacao->setDataField(QStringLiteral("DEST_LOCALIZACAO"));
    // The cast holds because parte() gives its box a QGridLayout. Row 4 is the first one that
    // parte() leaves free.
    static_cast<QGridLayout*>(destino->layout())->addWidget(DBRG_Localizacao, 4, 0, 1, 8);
    grade->addWidget(destino, linha++, 0, 1, 8);

    auto* terceiro = new QGroupBox(QStringLiteral("Terceiro"), aba);
    terceiro->setObjectName(QStringLiteral("GB_Ter"));
    auto* gt = new QHBoxLayout(terceiro);
    DbEdt_ClienteTer = editCampo(terceiro, QStringLiteral("DbEdt_ClienteTer"), DS_NotaDespacho, QStringLiteral("TER_COD_CNPJ_CPF"));
    SB_PesqClienteTer = botaoPesquisa(terceiro, QStringLiteral("SB_PesqClienteTer"));
    SB_CadClienteTer = botaoPesquisa(terceiro, QStringLiteral("SB_CadClienteTer"), QStringLiteral("+"));
    DbEdt_TerNome = editCampo(terceiro, QStringLiteral("DbEdt_TerNome"), DS_NotaDespacho, QStringLiteral("TER_NOME"), true);
    for (QWidget* w : std::initializer_list<QWidget*>{DbEdt_ClienteTer, SB_PesqClienteTer, SB_CadClienteTer, DbEdt_TerNome})
        gt->addWidget(w);
    grade->addWidget(terceiro, linha++, 0, 1, 8);
    grade->setRowStretch(linha, 1);
    return aba;
}

QWidget* TFCadMinuta::montaValores()
{
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("TabValores"));
    auto* coluna = new QVBoxLayout(aba);
    DBGrid_NotaFiscal = new korv::ui::DBGrid(aba);
    DBGrid_NotaFiscal->setObjectName(QStringLiteral("DBGrid_NotaFiscal"));
    DBGrid_NotaFiscal->setDataSource(DS_NotaFiscal);
    DBGrid_NotaFiscal->setColumns({
        {.fieldName = "NUMERO_NOTAFISCAL", .title = "Número", .titleColor = Qt::red},
        {.fieldName = "DATA_NOTAFISCAL", .title = "Data", .titleColor = Qt::red, .editMask = "90/90/0000;1;_"},
        {.fieldName = "VALOR_NOTAFISCAL", .title = "Valor "},
        {.fieldName = "SERIE_NF", .title = "Série"},
    });
    DBGrid_Cubagem = new korv::ui::DBGrid(aba);
    DBGrid_Cubagem->setObjectName(QStringLiteral("DBGrid_Cubagem"));
    DBGrid_Cubagem->setDataSource(DS_Cubagem);
    DBGrid_Cubagem->setColumns({
        {.fieldName = "SIG_CUBAGEM", .title = "Sigla"},
        {.fieldName = "PESO_REAL", .title = "Peso Real", .titleColor = Qt::red},
        {.fieldName = "COMPRIMENTO", .title = "Comp.", .titleColor = Qt::red},
        {.fieldName = "ALTURA", .title = "Altura", .titleColor = Qt::red},
        {.fieldName = "LARGURA", .title = "Largura", .titleColor = Qt::red},
        {.fieldName = "QTDE_VOLUME", .title = "Volume", .titleColor = Qt::red},
    });
    auto* nf = new QGroupBox(QStringLiteral("Notas Fiscais"), aba);
    (new QVBoxLayout(nf))->addWidget(DBGrid_NotaFiscal);
    auto* cub = new QGroupBox(QStringLiteral("Cubagem"), aba);
    (new QVBoxLayout(cub))->addWidget(DBGrid_Cubagem);
    // A view does not take ownership of a column delegate, so the grid is made its parent. Column
    // 0 is the cubage code; if the columns are reordered, this index has to follow.
    DBGrid_Cubagem->setItemDelegateForColumn(0, new SiglaCubagemDelegate(DBGrid_Cubagem));
    coluna->addWidget(nf, 1);
    coluna->addWidget(cub, 1);
    auto* totais = new QHBoxLayout;
    // The first four totals can be typed while their grid is empty, as atualizaTotais() decides.
    // The taxed weight is created read-only and is not among the totals that method unlocks.
    DbEdt_TotalNF = editCampo(aba, QStringLiteral("DbEdt_TotalNF"), DS_NotaDespacho, QStringLiteral("VALOR_TOT_NOTA_FISCAL"));
    DbEdt_Volumes = editCampo(aba, QStringLiteral("DbEdt_Volumes"), DS_NotaDespacho, QStringLiteral("QUANT_TOT_VOLUME"));
    DbEdt_PesoReal = editCampo(aba, QStringLiteral("DbEdt_PesoReal"), DS_NotaDespacho, QStringLiteral("QUANT_TOT_PESOREAL"));
    DbEdt_PesoCubado =
        editCampo(aba, QStringLiteral("DbEdt_PesoCubado"), DS_NotaDespacho, QStringLiteral("QUANT_TOT_PESOCUBADO"));
    DbEdt_PesoTaxado =
        editCampo(aba, QStringLiteral("DbEdt_PesoTaxado"), DS_NotaDespacho, QStringLiteral("QUANT_TOT_PESOTAXADO"), true);
    Bit_Calcular = new QPushButton(QStringLiteral("Calcular"), aba);
    Bit_Calcular->setObjectName(QStringLiteral("Bit_Calcular"));
    AoClicar(Bit_Calcular, this, [this] { Bit_CalcularClick(); });
    const std::pair<const char*, DBEdit*> campos[] = {{"Valor NF", DbEdt_TotalNF}, {"Volumes", DbEdt_Volumes},
                                                      {"Peso Real", DbEdt_PesoReal}, {"Peso Cubado", DbEdt_PesoCubado},
                                                      {"Peso Taxado", DbEdt_PesoTaxado}};
    for (const auto& [texto, edit] : campos) {
        totais->addWidget(rotulo(aba, QString::fromUtf8(texto)));
        totais->addWidget(edit);
    }
    totais->addWidget(Bit_Calcular);
    coluna->addLayout(totais);
    DBMemo_Observacao = new korv::ui::DBMemo(aba);
    DBMemo_Observacao->setObjectName(QStringLiteral("DBMemo_Observacao"));
    DBMemo_Observacao->setDataSource(DS_NotaDespacho);
    DBMemo_Observacao->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo_Observacao->setMaxLength(1000);
    DBMemo_Observacao->setMaximumHeight(70);
    coluna->addWidget(rotulo(aba, QStringLiteral("Observação")));
    coluna->addWidget(DBMemo_Observacao);
    return aba;
}

QWidget* TFCadMinuta::montaInformativo()
{
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("TabInformativo"));
    auto* grade = new QGridLayout(aba);
    const char* campos[] = {"EXT_DATA_ENTREGA_REALIZADA", "EXT_RECEBEDOR", "CALC_TXMINIMA", "EXT_COD_AWB",
                            "EXT_SIGTRANSPORTADORA_AWB", "EXT_COD_FATURA", "EXT_SIG_EMPRESA_ROMANEIO_DISTR",
                            "EXT_COD_ROMANEIO_DISTR", "EXT_COD_HOUSE", "EXT_COD_CTRC", "EXT_COD_FISCAL", "EXT_ALIQ_ICMS",
                            "EXT_BASE_CALCULO", "EXT_VALOR_ICMS", "EXT_VALOR_ISS", "EXT_SUBST_TRIBUTARIA", "EXT_DECRETO",
                            "DATA_PREVISTA_ENTREGA", "DECLARACAO", "CORTESIA", "CORTESIA_MOTIVO", "CANCEL_MOTIVO",
                            "CANCEL_USUA"};
    int i = 0;
    // Lays the fields out two to a row, each as a label followed by a read-only edit. Field 5, for
    // example, goes to row 2 with its label in column 2 and its edit in column 3. The field name
    // serves as the label.
    for (const char* campo : campos) {
        grade->addWidget(rotulo(aba, QLatin1String(campo)), i / 2, (i % 2) * 2);
        grade->addWidget(editCampo(aba, QStringLiteral("DbEdt_") + QLatin1String(campo), DS_NotaDespacho,
                                   QLatin1String(campo), true),
                         i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    const char* legenda[][2] = {{"EN", "Expressa Normal"}, {"EI", "Expressa Invertida"}, {"PN", "Padrão Normal"},
                                {"PI", "Padrão Invertida"}, {"PD", "Padrão Diversos"}, {"AN", "Aérea Normal"},
                                {"AI", "Aérea Invertida"}, {"RN", "Rodoviária Normal"}, {"RI", "Rodoviária Invertida"},
                                {"CN", "Correio Normal"}, {"CI", "Correio Invertida"}};
    QString texto;
    for (const auto& item : legenda)
        texto += QString::fromUtf8(item[0]) + QStringLiteral(" - ") + QString::fromUtf8(item[1]) + QLatin1Char('\n');
    auto* lbl = rotulo(aba, texto.trimmed());
    lbl->setObjectName(QStringLiteral("Lbl_Legenda"));
    // The 23 fields fill 12 rows, so the legend in column 4 spans 12; adding fields beyond 24
    // needs a larger span.
    grade->addWidget(lbl, 0, 4, 12, 1);
    return aba;
}

void TFCadMinuta::montaPainel()
{
    // One frame serves two dialogs, the time a pick-up was carried out and the reversal of a note.
    // All controls of both are created here, and mostraPainel() shows the set that applies.
    Pn_ColetaRealizada = new QFrame(this);
    Pn_ColetaRealizada->setObjectName(QStringLiteral("Pn_ColetaRealizada"));
    Pn_ColetaRealizada->setFrameShape(QFrame::Panel);
    Pn_ColetaRealizada->setAutoFillBackground(true);
    auto* grade = new QGridLayout(Pn_ColetaRealizada);
    Lbl_Painel = new QLabel(Pn_ColetaRealizada);
    Lbl_Painel->setObjectName(QStringLiteral("Lbl_Painel"));
    SpeedButton1 = botaoPesquisa(Pn_ColetaRealizada, QStringLiteral("SpeedButton1"), QStringLiteral("X"));
    Edt_Realizada = new QLineEdit(Pn_ColetaRealizada);
    Edt_Realizada->setObjectName(QStringLiteral("Edt_Realizada"));
    BtnOk = new QPushButton(QStringLiteral("OK"), Pn_ColetaRealizada);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    MemoEstorno = new korv::ui::DBMemo(Pn_ColetaRealizada);
    MemoEstorno->setObjectName(QStringLiteral("MemoEstorno"));
    MemoEstorno->setDataSource(DS_NotaDespacho);
    // The reversal reason is bound to the note itself, so it belongs to the record being edited
    // while the panel is open.
    MemoEstorno->setDataField(QStringLiteral("CANCEL_MOTIVO"));
    MemoEstorno->setMaxLength(60);
    Edt_GrupoEstorno = new QLineEdit(Pn_ColetaRealizada);
    Edt_GrupoEstorno->setObjectName(QStringLiteral("Edt_GrupoEstorno"));
    Edt_GrupoEstorno->setPlaceholderText(QStringLiteral("Grupo"));
    SB_PesqGrupoEstorno = botaoPesquisa(Pn_ColetaRealizada, QStringLiteral("SB_PesqGrupoEstorno"));
    SB_PesqGrupoEstorno->setToolTip(QStringLiteral("Pesquisa de Grupo  Empresa"));
    Edt_UsuarioEstorno = new QLineEdit(Pn_ColetaRealizada);
    Edt_UsuarioEstorno->setObjectName(QStringLiteral("Edt_UsuarioEstorno"));
    Edt_UsuarioEstorno->setToolTip(QStringLiteral("Digite o seu nome de usuário"));
    Edt_UsuarioEstorno->setPlaceholderText(QStringLiteral("Usuário"));
    Edt_SenhaEstorno = new QLineEdit(Pn_ColetaRealizada);
    Edt_SenhaEstorno->setObjectName(QStringLiteral("Edt_SenhaEstorno"));
    Edt_SenhaEstorno->setToolTip(QStringLiteral("Digite sua senha"));
    Edt_SenhaEstorno->setPlaceholderText(QStringLiteral("Senha"));
    Edt_SenhaEstorno->setEchoMode(QLineEdit::Password);
    BtnOkEstorno = new QPushButton(QStringLiteral("OK"), Pn_ColetaRealizada);
    BtnOkEstorno->setObjectName(QStringLiteral("BtnOkEstorno"));
    grade->addWidget(Lbl_Painel, 0, 0, 1, 3);
    grade->addWidget(SpeedButton1, 0, 3);
    grade->addWidget(Edt_Realizada, 1, 0, 1, 2);
    grade->addWidget(BtnOk, 1, 2);
    grade->addWidget(MemoEstorno, 2, 0, 1, 4);
    grade->addWidget(Edt_GrupoEstorno, 3, 0);
    grade->addWidget(SB_PesqGrupoEstorno, 3, 1);
    grade->addWidget(Edt_UsuarioEstorno, 3, 2);
    grade->addWidget(Edt_SenhaEstorno, 4, 0, 1, 2);
    grade->addWidget(BtnOkEstorno, 4, 2);
    Pn_ColetaRealizada->setVisible(false);
    AoClicar(BtnOk, this, [this] { BtnOkClick(); });
    AoClicar(BtnOkEstorno, this, [this] { BtnOkEstornoClick(); });
    AoClicar(SpeedButton1, this, [this] { SpeedButton1Click(); });
    AoClicar(SB_PesqGrupoEstorno, this, [this] {
        // The result replaces the group even when the lookup returns nothing; the focus then goes
        // to the edit so that the group can be typed.
        Edt_GrupoEstorno->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed());
        if (Edt_GrupoEstorno->text().isEmpty())
            Edt_GrupoEstorno->setFocus();
    });
}

// --- Wiring ------------------------------------------------------------------------------------------------

void TFCadMinuta::ligaDocumento()
{
    TMinuta& m = *Minuta;
    // These callbacks let the document ask questions and steer the screen without knowing its
    // widgets. They capture this, so the document must not call them once the form is going away;
    // the destructor deletes it first.
    m.pergunta = [this](const QString& texto) { return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES; };
    m.selecionaAba = [this](int aba) { selecionaAba(aba); };
    m.foca = [this](const QString& campo) { focaCampo(campo); };
    m.mostraRealizacaoColeta = [this] { MostraPainelRealizacaoColeta(); };
    connect(&m, &TMinuta::calculadaMudou, this, [this] {
        L_Calcula->setText(Minuta->Calculada() ? QStringLiteral("ND Calculada. [Sim]") : QStringLiteral("ND Calculada. [Não]"));
    });
    connect(&m, &TMinuta::listasMudaram, this, [this] { atualizaListas(); });
    // A note has been opened: its values go to the unbound controls first, then the buttons and
    // fields are set to match.
    connect(&m, &TMinuta::minutaAberta, this, [this] {
        Qry_NotaDespachoAfterOpen();
        HabilitaBotoesMinuta();
        DS_NotaDespachoStateChange();
    });
    connect(&m, &TMinuta::coletaTravadaMudou, this, [this](bool travada) {
        // A locked pick-up can still be read but not changed. The group combo also needs an edit
        // in progress, since unlocking alone must not open it on a note that is merely being
        // viewed.
        DbEdt_Coleta->setReadOnly(travada);
        CbGrpColeta->setEnabled(!travada && Minuta->EmEdicao());
    });
    DS_NotaDespacho->onStateChange = [this](korv::ui::DataSource&) { DS_NotaDespachoStateChange(); };

    AoSair(DbEdt_ClienteRem, this, [this] { DbEdt_ClienteRemExit(); });
    AoSair(DbEdt_ClienteDest, this, [this] { DbEdt_ClienteDestExit(); });
    AoSair(DbEdt_ClienteTer, this, [this] { DbEdt_ClienteTerExit(); });
    // textEdited fires for typing and not for text set by the program, so loading a record does
    // not count as input by the clerk.
    connect(DbEdt_ClienteRem, &QLineEdit::textEdited, this, [this] { DbEdt_ClienteRemChange(); });
    connect(DbEdt_ClienteDest, &QLineEdit::textEdited, this, [this] { DbEdt_ClienteDestChange(); });
    connect(DbEdt_ClienteTer, &QLineEdit::textEdited, this, [this] { DbEdt_ClienteTerChange(); });
    AoClicar(SB_PesqClienteRem, this, [this] { escolheCliente(ParteMinuta::Remetente, false); });
    AoClicar(SB_PesqClienteDest, this, [this] { escolheCliente(ParteMinuta::Destinatario, false); });
    AoClicar(SB_PesqClienteTer, this, [this] { escolheCliente(ParteMinuta::Terceiro, false); });
    AoClicar(SB_CadClienteRem, this, [this] { escolheCliente(ParteMinuta::Remetente, true); });
    AoClicar(SB_CadClienteDest, this, [this] { escolheCliente(ParteMinuta::Destinatario, true); });
    AoClicar(SB_CadClienteTer, this, [this] { escolheCliente(ParteMinuta::Terceiro, true); });
    AoClicar(SB_PesqCidadeRem, this, [this] { pesquisaCidade(ParteMinuta::Remetente); });
    AoClicar(SB_PesqCidadeDest, this, [this] { pesquisaCidade(ParteMinuta::Destinatario); });
    AoSair(DbEdt_CidadeRem, this, [this] { Minuta->SaidaCidade(ParteMinuta::Remetente); });
    AoSair(DbEdt_CidadeDest, this, [this] { Minuta->SaidaCidade(ParteMinuta::Destinatario); });
    // Runs once per party: 0 pairs the sender's state with the sender's city, 1 the recipient's.
    for (auto [edit, lado] : {std::pair{DbEdt_EstadoRem, 0}, std::pair{DbEdt_EstadoDest, 1}}) {
        DBEdit* cidade = lado == 0 ? DbEdt_CidadeRem : DbEdt_CidadeDest;
        QToolButton* pesquisa = lado == 0 ? SB_PesqCidadeRem : SB_PesqCidadeDest;
        // textChanged also covers values loaded from the record or cleared in code, so the city is
        // enabled or disabled in those cases too.
        connect(edit, &QLineEdit::textChanged, this, [this] { habilitaCidades(); });
        // A state emptied by the clerk takes the city with it.
        connect(edit, &QLineEdit::textEdited, this, [this, cidade](const QString& texto) {
            // The field name comes from the bound edit, REM_CITY's counterpart for the side at
            // hand, and an invalid QVariant sets it to null.
            if (Minuta->EmEdicao() && texto.trimmed().isEmpty())
                Minuta->Qry_NotaDespacho->fieldByName(cidade->dataField()).setValue(QVariant());
        });
        // The init-capture copies the pointer because C++17 does not let a lambda capture a
        // structured binding directly.
        AoSair(edit, this, [this, edit = edit] {
            if (!Minuta->EmEdicao() || edit->text().trimmed().isEmpty())
                return;
            // The typed state is checked on leaving. An unknown one is cleared, which disables the
            // city through textChanged, and the focus returns so that the clerk can type another.
            if (ExecutaSql(QStringLiteral("select 1 from dbo.estado where sigla = :s"), {edit->text().trimmed()})->eof()) {
                MensagemSistema(this, QStringLiteral("Sigla do Estado não Existe."), MB_ICONWARNING);
                edit->clear();
                edit->setFocus();
            }
        });
    }
    for (DBComboBox* aerea : {DBCBx_AereaRem, DBCBx_AereaCompRem, DBCBx_AereaDest, DBCBx_AereaCompDest}) {
        // activated reports a choice from the list and textEdited reports typing, so both ways of
        // entering an airport are registered with the document.
        connect(aerea, &QComboBox::activated, this, [this] { Minuta->EntradaDigitada(); });
        connect(aerea->lineEdit(), &QLineEdit::textEdited, this, [this] { Minuta->EntradaDigitada(); });
        AoSair(aerea->lineEdit(), this, [this, aerea] {
            const QString sigla = aerea->currentText().trimmed();
            if (!Minuta->EmEdicao() || sigla.isEmpty())
                return;
            // The airport is checked against the table when the clerk leaves it; an unknown one is
            // emptied and keeps the focus. An empty airport passes without a query.
            if (ExecutaSql(QStringLiteral("select 1 from dbo.siglaaerea where sigla = :s"), {sigla})->eof()) {
                MensagemSistema(this, QStringLiteral("Sigla Aérea não Existe."), MB_ICONWARNING);
                aerea->setCurrentText(QString());
                aerea->setFocus();
            } else if (aerea == DBCBx_AereaCompRem) {
                // The sender's full airport list is the last stop for that party, so the focus
                // goes on to the recipient.
                DbEdt_ClienteDest->setFocus();
            }
        });
    }
    for (DBEdit* total : {DbEdt_TotalNF, DbEdt_Volumes, DbEdt_PesoReal, DbEdt_PesoCubado, DbEdt_PesoTaxado})
        connect(total, &QLineEdit::textEdited, this, [this] { Minuta->EntradaDigitada(); });
    // The taxed weight is disabled once and stays so, as atualizaTotais() does not handle it.
    HabilitaDBEdit(DbEdt_PesoTaxado, false);
    // The same three signals are wired for the fiscal notes and for the cubage. State, cell and
    // row changes can each alter whether the totals may be typed, and notas tells atualizaTotais()
    // which set to look at.
    for (const bool notas : {true, false}) {
        korv::db::Dataset* linhas = notas ? Minuta->Qry_NotaFiscal : Minuta->Qry_Cubagem;
        korv::ui::DataSource* fonte = notas ? DS_NotaFiscal : DS_Cubagem;
        connect(linhas, &korv::db::Dataset::stateChanged, this, [this, notas] { atualizaTotais(notas); });
        connect(fonte, &korv::ui::DataSource::dataChanged, this, [this, notas] { atualizaTotais(notas); });
        connect(fonte, &korv::ui::DataSource::rowsChanged, this, [this, notas] { atualizaTotais(notas); });
    }
    Edt_Emissao->installEventFilter(this);
    AoSair(Edt_Emissao, this, [this] { saidaEmissao(); });
    connect(DbEdt_Coleta, &QLineEdit::textEdited, this, [this] {
        // Typing a pick-up arms the link that saidaColeta() makes; merely passing through the
        // field does not.
        m_coletaArmada = true;
        Minuta->EntradaDigitada();
    });
    AoSair(DbEdt_Coleta, this, [this] { saidaColeta(); });
    AoClicar(btnLimpar, this, [this] { btnLimparClick(); });
    AoClicar(SB_PesqGrupoEmp, this, [this] {
        if (!Minuta->EmEdicao())
            return;
        // The group code comes back in RetornoPesquisa1 and its sigla in RetornoPesquisa3. Empty
        // registers are written as null, so a lookup that returns nothing clears both fields
        // together.
        AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
        Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA"))
            .setValue(RetornoPesquisa1.trimmed().isEmpty() ? QVariant() : QVariant(RetornoPesquisa1.trimmed().toInt()));
        Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA"))
            .setValue(RetornoPesquisa3.trimmed().isEmpty() ? QVariant() : QVariant(RetornoPesquisa3.trimmed()));
    });
    // F10 on a name: the parties of earlier dispatch notes.
    DbEdt_RemNome->installEventFilter(this);
    DbEdt_DestNome->installEventFilter(this);
    DBGrid_NotaFiscal->onKeyPress = [this](QChar& caractere) {
        if (!Minuta->EmEdicao())
            caractere = QChar();
    };
    DBGrid_NotaFiscal->onKeyDown = [this](QKeyEvent& tecla) { return teclaGrade(DBGrid_NotaFiscal, tecla, true); };
    DBGrid_Cubagem->onKeyDown = [this](QKeyEvent& tecla) { return teclaGrade(DBGrid_Cubagem, tecla, false); };
    DBGrid_NotaFiscal->installEventFilter(this);
    DBGrid_Cubagem->installEventFilter(this);
    AoSairColuna(DBGrid_NotaFiscal, this, [this](const QString& campo) { DBGrid_NotaFiscalColExit(campo); });
}

// An empty grid of a minuta being typed takes its first row when the clerk enters it.
bool TFCadMinuta::eventFilter(QObject* alvo, QEvent* evento)
{
    // F10 is consumed even when the name is read-only; the lookup just does not open then. The
    // party follows from which of the two name edits received the key.
    if ((alvo == DbEdt_RemNome || alvo == DbEdt_DestNome) && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F10) {
        if (!static_cast<QLineEdit*>(alvo)->isReadOnly()) {
            const ParteMinuta parte = alvo == DbEdt_RemNome ? ParteMinuta::Remetente : ParteMinuta::Destinatario;
            ExecutaAcao(this, [this, parte] { escolheParteAnterior(parte); });
        }
        return true;
    }
    // Backspace empties the whole emission edit.
    if (alvo == Edt_Emissao && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Backspace && !Edt_Emissao->isReadOnly()) {
        Edt_Emissao->clear();
        return true;
    }
    if (evento->type() == QEvent::FocusIn && (alvo == DBGrid_NotaFiscal || alvo == DBGrid_Cubagem)) {
        // The dataset is taken from the grid that got the focus, so this code serves both. Browse
        // is required because a row just appended puts the dataset in Insert: coming back to the
        // grid then does not start another one.
        korv::db::Dataset& linhas = *static_cast<korv::ui::DBGrid*>(alvo)->dataset();
        ExecutaAcao(this, [this, &linhas] {
            if (Minuta->EmEdicao() && linhas.isActive() && linhas.isEmpty()
                && linhas.state() == korv::db::DatasetState::Browse)
                linhas.append();
        });
    }
    // The focus event is passed on, so the grid still handles it in its normal way.
    return korv::ui::Form::eventFilter(alvo, evento);
}

// Keys of the two grids: outside an edit the navigation and row keys do nothing; in an edit
// Down on the last row starts a new one and Delete removes the current row at once.
bool TFCadMinuta::teclaGrade(korv::ui::DBGrid* grade, QKeyEvent& tecla, bool notas)
{
    korv::db::Dataset& linhas = *grade->dataset();
    // Returning true means the key is consumed. The cubage grid lets Up and Down through outside
    // an edit, so its rows can still be browsed.
    if (!Minuta->EmEdicao()) {
        const int tecla_ = tecla.key();
        return tecla_ == Qt::Key_Delete || tecla_ == Qt::Key_Insert || tecla_ == Qt::Key_Tab
               || (notas && (tecla_ == Qt::Key_Down || tecla_ == Qt::Key_Up));
    }
    switch (tecla.key()) {
    case Qt::Key_Delete:
        ExecutaAcao(this, [&linhas] {
            // A row still being inserted is not stored yet, so it is cancelled; a stored one is
            // deleted. On an empty grid Delete does nothing.
            if (linhas.state() == korv::db::DatasetState::Insert)
                linhas.cancel();
            else if (!linhas.isEmpty())
                linhas.deleteRecord();
        });
        return true;
    case Qt::Key_Down: {
        const int atual = grade->currentIndex().isValid() ? grade->currentIndex().row() : 0;
        // Down moves normally until the last row: with 3 rows, row 1 passes the key on and row 2
        // starts a new row. An empty grid starts one right away.
        if (!linhas.isEmpty() && atual < grade->model()->rowCount() - 1)
            return false;
        ExecutaAcao(this, [&linhas] {
            // The current row is posted before the next is appended, so that its values are saved
            // as a row of their own first.
            if (linhas.state() == korv::db::DatasetState::Insert || linhas.state() == korv::db::DatasetState::Edit)
                linhas.post();
            linhas.append();
        });
        return true;
    }
    default:
        return false;
    }
}

void TFCadMinuta::HabilitaBotoesMinuta()
{
    // HabilitaBotoes() sets the whole bar from the document's state for this menu entry. The print
    // button is narrowed afterwards, and the order cannot be swapped, since the first call would
    // undo the second.
    HabilitaBotoes(DS_NotaDespacho, QStringLiteral("Operação"), QStringLiteral("Lançamento de Minutas"),
                   {.pesquisar = Pesquisar, .imprimir = Imprimir, .buscar = Buscar, .sair = Sair, .cancelar = Cancelar,
                    .gravar = Gravar, .excluir = Excluir, .alterar = Alterar, .incluir = Incluir});
    // Printing needs a note that is open, not being edited and already numbered. The call can only
    // take away what HabilitaBotoes() allowed, as the button's current state is part of the
    // condition.
    Imprimir->setEnabled(Imprimir->isEnabled() && Minuta->Aberta() && !Minuta->EmEdicao()
                         && !Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).isNull());
}

void TFCadMinuta::DS_NotaDespachoStateChange()
{
    // The one place that matches the controls to the document's state. It may be called at any
    // time and repeatedly, because it computes everything afresh from the document.
    const bool editando = Minuta->EmEdicao();
    for (QWidget* w : std::initializer_list<QWidget*>{DBCb_Enb, DBCb_Carga, DBCBx_AereaRem, DBCBx_AereaCompRem, DBCBx_AereaDest,
                                                      DBCBx_AereaCompDest, DBCBx_FoneRem, DBCBx_FoneDest, Edt_Emissao,
                                                      Bit_Calcular, SB_PesqClienteRem, SB_PesqClienteDest, SB_CadClienteRem,
                                                      SB_CadClienteDest, SB_PesqGrupoEmp})
        w->setEnabled(editando);
    for (auto [combo, leitura] : {std::pair{DBCBx_AereaRem, DbEdt_AereaRem}, std::pair{DBCBx_AereaDest, DbEdt_AereaDest}}) {
        combo->setVisible(editando);
        leitura->setVisible(!editando);
    }
    habilitaCidades();
    // The third party's entry button needs a code in the record, while its lookup button is
    // available throughout an edit.
    const bool terceiro = editando && !Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("TER_COD_CNPJ_CPF")).isNull();
    SB_PesqClienteTer->setEnabled(editando);
    SB_CadClienteTer->setEnabled(terceiro);
    btnLimpar->setEnabled(Minuta->Inserindo());
    // The pick-up can be entered while the note has none and the document has not locked it; once
    // one is linked, group and number are closed to typing.
    const bool coletaLivre =
        editando && Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("COD_COLETA")).isNull() && !Minuta->ColetaTravada();
    CbGrpColeta->setEnabled(coletaLivre);
    DbEdt_Coleta->setReadOnly(!coletaLivre);
    // Only the digits are tested, because the mask leaves its separators in an empty edit. A date
    // already there is kept; otherwise the document's date is used, or the current moment when it
    // has none.
    if (editando && Edt_Emissao->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty())
        Edt_Emissao->setText(Minuta->Emissao.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                                       : Minuta->Emissao);
}

// A party's city and its lookup follow its state: with a state the city may be typed, and while
// the minuta is edited looked up; without one neither.
void TFCadMinuta::habilitaCidades()
{
    for (auto [estado, cidade, pesquisa] : {std::tuple{DbEdt_EstadoRem, DbEdt_CidadeRem, SB_PesqCidadeRem},
                                             std::tuple{DbEdt_EstadoDest, DbEdt_CidadeDest, SB_PesqCidadeDest}}) {
        // Blanks do not count as a state. The focus policy changes together with the enabled flag,
        // so Tab and mouse skip a city that has no state yet.
        const bool temEstado = !estado->text().trimmed().isEmpty();
        cidade->setEnabled(temEstado);
        cidade->setFocusPolicy(temEstado ? Qt::StrongFocus : Qt::NoFocus);
        pesquisa->setEnabled(temEstado && Minuta->EmEdicao());
    }
}

// The totals of a grid are typed only while the grid has no rows (a minuta without rows carries
// typed totals); otherwise they are locked, their links keeping them read-only.
void TFCadMinuta::atualizaTotais(bool notas)
{
    const korv::db::Dataset& linhas = notas ? *Minuta->Qry_NotaFiscal : *Minuta->Qry_Cubagem;
    // An unfinished new row puts the dataset in Insert, which locks the totals before the row is
    // even posted. A closed dataset locks them too.
    const bool digitaveis = linhas.isActive() && linhas.state() == DatasetState::Browse && linhas.isEmpty();
    // The fiscal notes account for one total, the value; the cubage accounts for real weight,
    // cubed weight and volumes.
    const std::vector<DBEdit*> totais =
        notas ? std::vector<DBEdit*>{DbEdt_TotalNF} : std::vector<DBEdit*>{DbEdt_PesoReal, DbEdt_PesoCubado, DbEdt_Volumes};
    for (DBEdit* total : totais) {
        total->setReadOnlyField(!digitaveis);
        HabilitaDBEdit(total, digitaveis);
    }
}

void TFCadMinuta::Qry_NotaDespachoAfterOpen()
{
    const bool aberta = Minuta->Qry_NotaDespacho->isActive() && !Minuta->Qry_NotaDespacho->isEmpty();
    // A note being inserted may have no stored row yet, so an empty dataset counts as "no note"
    // only outside an insertion. In that case the unbound controls are wiped, as no binding would
    // do it for them.
    if (!aberta && !Minuta->Inserindo()) {
        Edt_Emissao->clear();
        Lbl_Status->clear();
        LblMsgEmergencia->setVisible(false);
        return;
    }
    const korv::db::Field& emissao = Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO"));
    // The document and the edit get the same text in the same format, so GravarClick() hands back
    // what was shown unless the clerk changed it. A null date gives an empty text.
    Minuta->Emissao = emissao.isNull() ? QString() : emissao.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    Edt_Emissao->setText(Minuta->Emissao);
    Lbl_Status->setText(Minuta->TextoStatus());
    LblMsgEmergencia->setVisible(Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("EMERGENCIA_CALC")).asString()
                                 == QLatin1String("S"));
    Imprimir->setEnabled(aberta && !Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).isNull());
}

void TFCadMinuta::atualizaListas()
{
    // clear() also empties the text of an editable combo, so the current text is saved first and
    // put back last. It is kept even when the new list does not contain it.
    auto refaz = [](DBComboBox* combo, const QStringList& itens) {
        const QString atual = combo->currentText();
        const QSignalBlocker bloqueio(combo);
        combo->clear();
        combo->addItems(itens);
        combo->setCurrentText(atual);
    };
    refaz(DBCBx_AereaRem, Minuta->SiglasRemetente);
    refaz(DBCBx_AereaDest, Minuta->SiglasDestinatario);
    refaz(DBCBx_FoneRem, Minuta->FonesRemetente);
    refaz(DBCBx_FoneDest, Minuta->FonesDestinatario);
}

void TFCadMinuta::focaCampo(const QString& campo)
{
    // Translates the document's field names into widgets. A name that is not listed, or whose
    // control is disabled, is ignored and the focus stays where it is.
    const std::pair<const char*, QWidget*> mapa[] = {
        {"REM_COD_CNPJ_CPF", DbEdt_ClienteRem}, {"DEST_COD_CNPJ_CPF", DbEdt_ClienteDest},
        {"TER_COD_CNPJ_CPF", DbEdt_ClienteTer}, {"REM_CIDADE", DbEdt_CidadeRem},
        {"DEST_CIDADE", DbEdt_CidadeDest},      {"COD_COLETA", DbEdt_Coleta},
        {"CANCEL_MOTIVO", MemoEstorno}};
    for (const auto& [nome, controle] : mapa)
        if (campo == QLatin1String(nome) && controle->isEnabled())
            controle->setFocus();
}

void TFCadMinuta::selecionaAba(int aba)
{
    // Signals are blocked so that a tab change made by the program does not run
    // PageControl_PrincipalChange(), with its check and its loading of the occurrences.
    const QSignalBlocker bloqueio(PageControl_Principal);
    PageControl_Principal->setCurrentIndex(aba);
}

// --- Tool bar ------------------------------------------------------------------------------------------------

void TFCadMinuta::IncluirClick()
{
    selecionaAba(0);
    // The document starts the new note first, because the emission text copied below comes from
    // it.
    Minuta->Incluir();
    // The group of the pick-up and the time it was carried out are not bound to the record, so
    // what the last note left there has to be removed by hand.
    CbGrpColeta->setCurrentText(QString());
    Edt_Realizada->clear();
    Edt_Emissao->setText(Minuta->Emissao);
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    // Armed at the start, so leaving the pick-up field for the first time reports it to the
    // document even if nothing was typed.
    m_coletaArmada = true;
    DbEdt_Coleta->setFocus();
}

void TFCadMinuta::AlterarClick()
{
    // The document may refuse the edit; buttons and fields then keep their state.
    if (!Minuta->Alterar())
        return;
    Edt_Emissao->setText(Minuta->Emissao);
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
}

void TFCadMinuta::CancelarClick()
{
    // The document's state is changed before the buttons are set from it. Incluir gets the focus
    // last, once it may have been enabled again.
    Minuta->Cancelar();
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    selecionaAba(0);
    Incluir->setFocus();
}

void TFCadMinuta::GravarClick()
{
    // The edit is not bound, so its text must reach the document before Gravar() reads it. If
    // saving fails, the screen stays in the edit with what was typed.
    Minuta->Emissao = Edt_Emissao->text();
    if (!Minuta->Gravar())
        return;
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    Edt_Realizada->clear();
    selecionaAba(0);
    Incluir->setFocus();
}

void TFCadMinuta::PesquisarClick()
{
    selecionaAba(0);
    // The lookup replaces the note on the screen: a chosen one is loaded from the return
    // registers, and without a choice the note shown before is closed.
    Minuta->DefineCalculada(true);
    AbreFormularioPorNome(QStringLiteral("TFPesqComplexaNotaDespacho"), true);
    if (!RetornoPesquisa1.trimmed().isEmpty())
        Minuta->CarregaRetorno();
    else
        Minuta->Fecha();
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
}

void TFCadMinuta::BuscarClick()
{
    // Here the open note is closed before the lookup, so leaving it without a choice ends with no
    // note open. The test is on RetornoPesquisa2, not RetornoPesquisa1 as in PesquisarClick().
    Minuta->Fecha();
    AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
    if (!RetornoPesquisa2.trimmed().isEmpty())
        Minuta->CarregaRetorno();
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    // The current tab is kept, so if the occurrences are showing they have to be loaded again for
    // the note just found.
    PageControl_PrincipalChange();
}

void TFCadMinuta::Bit_CalcularClick()
{
    Minuta->Calcular();
}

void TFCadMinuta::PageControl_PrincipalChange()
{
    // During an edit the document checks the note on a tab change. If it objects, the occurrences
    // are not loaded.
    if (Minuta->EmEdicao() && !Minuta->ConfereTroca())
        return;
    if (PageControl_Principal->currentWidget() == TabOcorrencia)
        abreOcorrencia();
}

void TFCadMinuta::abreOcorrencia()
{
    // The follow-up form is built anew at each visit to the tab. The old one is deleted first,
    // otherwise the forms would pile up in the tab's layout.
    if (m_acompanhamento) {
        m_acompanhamento->close();
        delete m_acompanhamento;
        m_acompanhamento = nullptr;
    }
    if (!Minuta->Aberta())
        return;
    // The form is created by its registered name, which spares this screen a dependency on its
    // class. Null means that it could not be created, and the tab stays empty.
    QWidget* painel = korv::ui::FormRegistry::create(QStringLiteral("TFcadAcompanhamento"));
    if (!painel)
        return;
    m_acompanhamento = painel;
    painel->setParent(TabOcorrencia, Qt::Widget);
    TabOcorrencia->layout()->addWidget(painel);
    painel->show();
    // The history query is found by object name among the form's children, so renaming it there
    // leaves the history unfiltered here.
    auto* historico = painel->findChild<korv::db::Dataset*>(QStringLiteral("QryHistoric"));
    if (!historico)
        return;
    const korv::db::Dataset& nd = *Minuta->Qry_NotaDespacho;
    // The query is closed before its parameters change and opened after, so that it runs again
    // with the number and group of this note.
    historico->close();
    historico->paramByName(QStringLiteral("NUMERO")).value = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    historico->paramByName(QStringLiteral("GRPEMP")).value = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    historico->paramByName(QStringLiteral("TIPO")).value = QStringLiteral("E");
    historico->open();
}

// --- Parties and places ------------------------------------------------------------------------------------------

void TFCadMinuta::saidaParte(ParteMinuta parte, QLineEdit* edit)
{
    // An emptied code first clears the party's data; the document is told of the exit in both
    // cases, so its own rules still run.
    if (edit->text().trimmed().isEmpty())
        Minuta->LimpaParte(parte);
    Minuta->SaidaParte(parte);
}

void TFCadMinuta::DbEdt_ClienteRemExit()
{
    saidaParte(ParteMinuta::Remetente, DbEdt_ClienteRem);
    // While a new note is typed, a filled sender leads straight to the recipient. When changing a
    // note the focus is left to go where the clerk sent it.
    if (Minuta->Inserindo() && !DbEdt_ClienteRem->text().trimmed().isEmpty())
        DbEdt_ClienteDest->setFocus();
}

void TFCadMinuta::DbEdt_ClienteDestExit()
{
    saidaParte(ParteMinuta::Destinatario, DbEdt_ClienteDest);
}

void TFCadMinuta::DbEdt_ClienteTerExit()
{
    saidaParte(ParteMinuta::Terceiro, DbEdt_ClienteTer);
    // The third party's entry button depends on whether the record now has a code, so the controls
    // are evaluated again.
    DS_NotaDespachoStateChange();
}

void TFCadMinuta::DbEdt_ClienteRemChange()
{
    Minuta->EntradaDigitada();
}

void TFCadMinuta::DbEdt_ClienteDestChange()
{
    Minuta->EntradaDigitada();
}

void TFCadMinuta::DbEdt_ClienteTerChange()
{
    Minuta->EntradaDigitada();
}

void TFCadMinuta::DBGrid_NotaFiscalColExit(const QString& campo)
{
    Minuta->SaidaColunaNotaFiscal(campo);
}

void TFCadMinuta::escolheCliente(ParteMinuta parte, bool cadastro)
{
    // The register is shared by all lookups. Without this clearing, a form closed with no choice
    // would leave an older code to be taken as the answer.
    RetornoPesquisa1.clear();
    if (cadastro)
        AbreFormularioPorNome(QStringLiteral("TFCadCliente"), true);
    else
        AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // The document gets the answer even when it is empty; the move to the recipient is reserved
    // for a sender really chosen.
    Minuta->EscolheCliente(parte, RetornoPesquisa1);
    if (parte == ParteMinuta::Remetente && !RetornoPesquisa1.trimmed().isEmpty())
        DbEdt_ClienteDest->setFocus();
}

void TFCadMinuta::escolheParteAnterior(ParteMinuta parte)
{
    if (!Minuta->EmEdicao())
        return;
    // The party is cleared before the lookup opens, so closing it without a choice leaves the
    // party empty.
    Minuta->LimpaParte(parte);
    // The ten registers are emptied together because the document reads the answer from them; a
    // value left by another lookup could otherwise be mixed into the party.
    for (QString* registro : {&RetornoPesquisa1, &RetornoPesquisa2, &RetornoPesquisa3, &RetornoPesquisa4, &RetornoPesquisa5,
                              &RetornoPesquisa6, &RetornoPesquisa7, &RetornoPesquisa8, &RetornoPesquisa9, &RetornoPesquisa10})
        registro->clear();
    AbreFormularioPorNome(parte == ParteMinuta::Remetente ? QStringLiteral("TFPesqSimplesRemetente")
                                                          : QStringLiteral("TFPesqSimplesDestinatario"),
                          true);
    if (!RetornoPesquisa1.trimmed().isEmpty())
        Minuta->AplicaParteAnterior(parte);
}

void TFCadMinuta::pesquisaCidade(ParteMinuta parte)
{
    if (!Minuta->EmEdicao())
        return;
    const QString estado = (parte == ParteMinuta::Remetente ? DbEdt_EstadoRem : DbEdt_EstadoDest)->text().trimmed();
    {
        // The restriction to the typed state lives in this inner block, so the object is destroyed
        // as soon as the lookup returns.
        RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), estado);
        AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }
    korv::db::Dataset& nd = *Minuta->Qry_NotaDespacho;
    const QString prefixo = parte == ParteMinuta::Remetente ? QStringLiteral("REM_") : QStringLiteral("DEST_");
    // No choice empties the city but keeps the state, so the lookup can be opened again under the
    // same restriction.
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        nd.fieldByName(prefixo + QStringLiteral("CIDADE")).setValue(QVariant());
        return;
    }
    nd.fieldByName(prefixo + QStringLiteral("CIDADE")).setValue(RetornoPesquisa2.trimmed());
    nd.fieldByName(prefixo + QStringLiteral("ESTADO")).setValue(RetornoPesquisa3.trimmed());
    // Called after city and state are both in the record, since the document's rule would
    // otherwise see the new city with the old state.
    Minuta->RegraSuframa();
}

void TFCadMinuta::saidaEmissao()
{
    if (!Minuta->EmEdicao())
        return;
    // The text is stored before the questions below, so the document knows the date even when the
    // clerk is sent back to the field.
    Minuta->Emissao = Edt_Emissao->text();
    // The first ten characters are the day: "05/03/2024 14:30" gives 05/03/2024. Today's date
    // passes without a question, whatever the time.
    const QDate data = QDate::fromString(Edt_Emissao->text().left(10), QStringLiteral("dd/MM/yyyy"));
    if (data == QDate::currentDate())
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma a data de emissão?"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Edt_Emissao->setFocus();
        return;
    }
    // A future day is refused even after the clerk has confirmed it.
    if (data.isValid() && data > QDate::currentDate()) {
        MensagemTitulo(this, QStringLiteral("A data de emissão informada é superior à data atual."), QStringLiteral("Erro"),
                       MB_ICONERROR);
        Edt_Emissao->setFocus();
        return;
    }
    DBCb_Carga->setFocus();
}

// --- Pick-up ----------------------------------------------------------------------------------------------------

void TFCadMinuta::saidaColeta()
{
    // The link is made once per arming, so walking through the field again does not repeat it.
    // IncluirClick(), btnLimparClick() and typing in the field arm it.
    if (!m_coletaArmada)
        return;
    // A number typed without a group is taken to belong to the user's own group,
    // SiglaGrupoEmpresa.
    if (Minuta->EmEdicao() && CbGrpColeta->currentText().trimmed().isEmpty() && !DbEdt_Coleta->text().trimmed().isEmpty())
        CbGrpColeta->setCurrentText(SiglaGrupoEmpresa);
    // Disarmed before the call, because linking may open a question or the panel; the focus then
    // moves, and a second exit must not link the pick-up again.
    m_coletaArmada = false;
    Minuta->VinculaColeta(CbGrpColeta->currentText(), DbEdt_Coleta->text());
}

void TFCadMinuta::mostraPainel(bool estorno)
{
    // Remembered for SpeedButton1Click(), which closes the panel in different ways for the two
    // uses.
    m_emEstorno = estorno;
    Lbl_Painel->setText(estorno ? QStringLiteral(" Informe o Motivo do estorno")
                                : QStringLiteral(" Informe o horário de realização da Coleta"));
    Edt_Realizada->setVisible(!estorno);
    BtnOk->setVisible(!estorno);
    for (QWidget* w : std::initializer_list<QWidget*>{MemoEstorno, Edt_GrupoEstorno, SB_PesqGrupoEstorno, Edt_UsuarioEstorno,
                                                      Edt_SenhaEstorno, BtnOkEstorno})
        w->setVisible(estorno);
    // The frame is fixed at 420 pixels wide, and 173 or 63 high depending on the use, then centred
    // by hand: in a form of 1000 by 700 the reversal panel sits at 290, 263. It does not follow a
    // later resize.
    Pn_ColetaRealizada->setFixedHeight(estorno ? 173 : 63);
    Pn_ColetaRealizada->setFixedWidth(420);
    Pn_ColetaRealizada->move((width() - 420) / 2, (height() - Pn_ColetaRealizada->height()) / 2);
    Pn_ColetaRealizada->setVisible(true);
    Pn_ColetaRealizada->raise();
    if (estorno) {
        // User, password and group start empty at each reversal, so an earlier authorization is
        // not reused.
        Edt_GrupoEstorno->clear();
        Edt_UsuarioEstorno->clear();
        Edt_SenhaEstorno->clear();
        MemoEstorno->setFocus();
    } else {
        Edt_Realizada->setText(Minuta->RealizacaoColeta);
        Edt_Realizada->setFocus();
        Edt_Realizada->selectAll();
    }
}

void TFCadMinuta::MostraPainelRealizacaoColeta()
{
    mostraPainel(false);
}

void TFCadMinuta::BtnOkClick()
{
    // The text has to match the format in full, as in "05/03/2024 14:30"; a date without a time is
    // rejected and the panel stays open.
    const QDateTime hora = QDateTime::fromString(Edt_Realizada->text().trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!hora.isValid()) {
        MensagemTitulo(this, QStringLiteral("Informe a data/hora da realização da coleta."), QStringLiteral("Erro"),
                       MB_ICONERROR);
        Edt_Realizada->setFocus();
        Edt_Realizada->selectAll();
        return;
    }
    // What the document receives is the text, not the parsed date; mostraPainel() shows the same
    // text when the panel opens again.
    Minuta->RealizacaoColeta = Edt_Realizada->text().trimmed();
    Pn_ColetaRealizada->setVisible(false);
    DbEdt_Numero->setFocus();
}

void TFCadMinuta::SpeedButton1Click()
{
    Pn_ColetaRealizada->setVisible(false);
    // Closing the panel during a reversal abandons it. The tabs and buttons that ExcluirClick()
    // disabled are enabled first, because CancelarClick() ends by giving Incluir the focus, which
    // a disabled button cannot take, and sets the proper button states on the way.
    if (m_emEstorno) {
        m_emEstorno = false;
        PageControl_Principal->setEnabled(true);
        for (QPushButton* b : {Incluir, Alterar, Cancelar, Gravar, Buscar, Pesquisar, Imprimir, Excluir, Sair})
            b->setEnabled(true);
        CancelarClick();
        return;
    }
    // Outside a reversal the X discards the pick-up time, also one confirmed earlier, and sends
    // the clerk to the emission date.
    Minuta->RealizacaoColeta.clear();
    Edt_Realizada->clear();
    Edt_Emissao->setFocus();
    Edt_Emissao->selectAll();
}

void TFCadMinuta::btnLimparClick()
{
    Minuta->LimpaColeta();
    CbGrpColeta->setCurrentText(QString());
    Edt_Realizada->clear();
    // Armed again, so that the next exit from the pick-up field tells the document about whatever
    // is there by then.
    m_coletaArmada = true;
    DS_NotaDespachoStateChange();
}

// --- Reversal and print -------------------------------------------------------------------------------------------

void TFCadMinuta::ExcluirClick()
{
    // The document decides whether the note can be reversed; nothing is disabled before it agrees.
    if (!Minuta->IniciaEstorno())
        return;
    // With tabs and buttons disabled, the panel is what remains usable. Both ways out of it,
    // BtnOkEstornoClick() and SpeedButton1Click(), must enable them again.
    PageControl_Principal->setEnabled(false);
    for (QPushButton* b : {Incluir, Alterar, Cancelar, Gravar, Buscar, Pesquisar, Imprimir, Excluir, Sair})
        b->setEnabled(false);
    mostraPainel(true);
}

void TFCadMinuta::BtnOkEstornoClick()
{
    // The reason is read from the record; if the memo's text has not reached the field yet, the
    // memo itself is used.
    const QString motivo = Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("CANCEL_MOTIVO")).asString();
    if (!Minuta->ConfirmaEstorno(motivo.isEmpty() ? MemoEstorno->toPlainText() : motivo, Edt_GrupoEstorno->text(),
                                 Edt_UsuarioEstorno->text(), Edt_SenhaEstorno->text())) {
        // On refusal the panel stays open with its contents, and the focus goes to the first of
        // group and user that is missing.
        if (Edt_GrupoEstorno->text().trimmed().isEmpty())
            Edt_GrupoEstorno->setFocus();
        else if (Edt_UsuarioEstorno->text().trimmed().isEmpty())
            Edt_UsuarioEstorno->setFocus();
        return;
    }
    // The reversal is done: the flag is reset so that the X means the pick-up panel again, and the
    // password does not stay behind in the hidden edit.
    m_emEstorno = false;
    Pn_ColetaRealizada->setVisible(false);
    Edt_SenhaEstorno->clear();
    // The tabs are enabled before the button and field states are computed, and Incluir can take
    // the focus after that.
    PageControl_Principal->setEnabled(true);
    HabilitaBotoesMinuta();
    DS_NotaDespachoStateChange();
    selecionaAba(0);
    Edt_Realizada->clear();
    Incluir->setFocus();
}

void TFCadMinuta::ImprimirClick()
{
    if (!Minuta->Aberta())
        return;
    const QString caminho = CaminhoPastaSistema(kRelatorioMinuta);
    // Without the report definition there is nothing to print, so the method ends before it asks
    // the clerk anything.
    if (!BaixaRelatorio(caminho))
        return;
    bool mais = false;
    // mais tells that the fiscal notes do not all fit in the printed field. The extra listing is
    // offered now, while it is printed only after the note itself.
    const QString lista = Minuta->ListaNotasImpressao(&mais);
    bool listagem = false;
    if (mais)
        listagem = MensagemSistema(this,
                                   QStringLiteral("Quantidade de NF's maior do que o campo de impressão.\rDeseja imprimir "
                                                  "relatório de NF's e Cubagens?"),
                                   MB_YESNO | MB_ICONQUESTION)
                   == IDYES;
    const korv::db::Dataset& nd = *Minuta->Qry_NotaDespacho;
    const int grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    // Loading, filling and printing share one handler: a failure in any of them is shown and also
    // skips the extra listing.
    try {
        korv::report::Relatorio rel(korv::report::CarregaDefinicao(caminho));
        // The list of fiscal notes is passed as a formula of the report, while group and number
        // are parameters that select the note.
        DefineFormulasCrystal(rel, {QStringLiteral("Notas_Fiscais=") + lista});
        rel.defineParametro(QStringLiteral("cod_grupoempresa"), grupo);
        rel.defineParametro(QStringLiteral("numero_nd"), numero);
        ExecutaCrystal(rel, SaidaRelatorio::Impressora);
    } catch (const std::exception& falha) {
        MensagemSistema(this, QString::fromUtf8(falha.what()), MB_ICONERROR);
        return;
    }
    if (listagem) {
        // The listing's own screen is used without being shown: its edits are filled with this
        // note and its print action is called directly. It is a local object, destroyed at the end
        // of the block.
        TFRelListagem_NF_Cubagem listagemNF(this);
        listagemNF.Edt_Grupo->setText(QString::number(grupo));
        listagemNF.Edt_ND1->setText(QString::number(numero));
        listagemNF.ImprimirClick();
        listagemNF.close();
    }
}

void TFCadMinuta::SairClick()
{
    close();
}

void TFCadMinuta::closeEvent(QCloseEvent* event)
{
    // Group and number are left in the return registers for whoever opened this screen. They have
    // to be read before Fecha(), which closes the note they come from; without an open note the
    // registers are emptied, so no older answer remains.
    if (Minuta->Aberta()) {
        RetornoPesquisa1 = Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
        RetornoPesquisa2 = Minuta->Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asString();
    } else {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
    }
    RetornoPesquisa3.clear();
    Minuta->Fecha();
    // The report is fetched again at the next print.
    QFile::remove(CaminhoPastaSistema(kRelatorioMinuta));
    korv::ui::Form::closeEvent(event);
}
