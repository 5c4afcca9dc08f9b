/*
 * Screen that defines the layout of a return file: data source, chosen columns with mask and size,
 * header, footer, status filters, calculated fields, delivery and schedule. The widgets hold the
 * lists, while the hashes m_detalhe, m_cabecalho, m_rodape and m_calculos hold what belongs to
 * each entry, keyed by its text or status code. CarregaModelo fills both from a stored model and
 * SalvarClick gathers them back into a TModeloOEN. Columns must be loaded before a model's
 * criteria and elements, because carregaColunas empties the combos and m_detalhe. The small search
 * form at the end returns a model code through the RetornoPesquisa globals.
 */
#include "edi/telas/UCadOEN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QVBoxLayout>
#include <libpq-fe.h>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UModeloOEN.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/ui/DialogHost.h"

namespace {

// Entries for header and footer that are not columns of the data source; carregaColunas puts them
// ahead of the columns in both combos.
const QStringList kEspeciais{QStringLiteral("Qtde Registros"), QStringLiteral("Preenchimento"),
                             QStringLiteral("Nº do lote"), QStringLiteral("Dt.Criação")};
// Role under which a status item carries its numeric code, the visible text being only the
// operation's name.
constexpr int kCodigo = Qt::UserRole;

// Dereferences the data module's connection on every call, so FDMDataBase and its ADODatabase must
// exist before the screen is built.
korv::db::Connection& conexao()
{
    return *FDMDataBase->ADODatabase;
}

// Auto-default is switched off because a Qt dialog would otherwise press such a button on Enter, a
// key the header, footer and time fields use to add their entry.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// With soDigitos the validator lets digits through and also the empty text, so a field can be
// cleared. It is a child of the edit and goes away with it.
QLineEdit* edicao(QWidget* pai, const char* nome, bool soDigitos = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (soDigitos)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// NoInsert keeps Enter in an editable combo from adding the typed text to the combo's own choices;
// the text goes to the header or footer list instead.
QComboBox* combo(QWidget* pai, const char* nome, bool editavel = false)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setEditable(editavel);
    if (editavel)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QListWidget* lista(QWidget* pai, const char* nome)
{
    auto* l = new QListWidget(pai);
    l->setObjectName(QLatin1String(nome));
    return l;
}

void aviso(QWidget* dono, const QString& texto, int icone)
{
    MensagemSistema(dono, texto, icone);
}

// An empty result stands for no current item, and the callers stop on it.
QString textoAtual(const QListWidget* l)
{
    return l->currentItem() ? l->currentItem()->text() : QString();
}

// Compares the whole text, so "DATA" does not count as present because "DATA_HORA" is.
bool contem(const QListWidget* l, const QString& texto)
{
    return !l->findItems(texto, Qt::MatchExactly).isEmpty();
}

}  // namespace

// The widgets have to exist before the lists are loaded. The customer comes from RetornoPesquisa1,
// left there by whoever opened the screen, and EdtCNPJExit then runs as if the user had typed it,
// loading the customer's model if there is one.
TFCadOEN::TFCadOEN(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
    carregaObjetos();
    carregaStatus();
    EdtCNPJ->setText(RetornoPesquisa1.trimmed());
    EdtCNPJExit();
}

// Builds the layout from top to bottom and connects the signals last, so setting up the widgets
// triggers none of the handlers. The object names repeat the member names.
void TFCadOEN::montaTela()
{
    setObjectName(QStringLiteral("FCadOEN"));
    setWindowTitle(QStringLiteral("Definição de Arquivo de Retorno "));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    auto* principal = new QVBoxLayout(this);

    auto* cliente = new QGridLayout;
    EdtCNPJ = edicao(this, "EdtCNPJ", true);
    // 14 digits are a full CNPJ; a CPF has 11.
    EdtCNPJ->setMaxLength(14);
    SB_PesqClienteRem = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqClienteRem"), QStringLiteral("Pesquisa de clientes"));
    EdtRazao = edicao(this, "EdtRazao");
    EdtRazao->setReadOnly(true);
    EdtCodModelo = edicao(this, "EdtCodModelo", true);
    BitBtn1 = botao(this, "BitBtn1", QStringLiteral("Modelo"));
    EdtModNome = edicao(this, "EdtModNome");
    EdtModNome->setReadOnly(true);
    cliente->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 0);
    cliente->addWidget(EdtCNPJ, 0, 1);
    cliente->addWidget(SB_PesqClienteRem, 0, 2);
    cliente->addWidget(EdtRazao, 0, 3);
    cliente->addWidget(new QLabel(QStringLiteral("Modelo"), this), 1, 0);
    cliente->addWidget(EdtCodModelo, 1, 1);
    cliente->addWidget(BitBtn1, 1, 2);
    cliente->addWidget(EdtModNome, 1, 3);
    principal->addLayout(cliente);

    auto* origem = new QHBoxLayout;
    CbDataSource = combo(this, "CbDataSource");
    origem->addWidget(new QLabel(QStringLiteral("Origem dos Dados"), this));
    origem->addWidget(CbDataSource, 1);
    principal->addLayout(origem);

    auto* campos = new QGridLayout;
    LstCamposOrig = lista(this, "LstCamposOrig");
    LstCamposDest = lista(this, "LstCamposDest");
    BitBtn2 = botao(this, "BitBtn2", QStringLiteral(">"));
    BitBtn3 = botao(this, "BitBtn3", QStringLiteral("<"));
    auto* setas = new QVBoxLayout;
    setas->addWidget(BitBtn2);
    setas->addWidget(BitBtn3);
    setas->addStretch();
    campos->addWidget(new QLabel(QStringLiteral("Campos Disponíveis"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Campos Selecionados"), this), 0, 2);
    campos->addWidget(LstCamposOrig, 1, 0);
    campos->addLayout(setas, 1, 1);
    campos->addWidget(LstCamposDest, 1, 2);
    auto* atributos = new QFormLayout;
    EdtFormato = edicao(this, "EdtFormato");
    EdtTamanho = edicao(this, "EdtTamanho", true);
    EdtTipo = edicao(this, "EdtTipo");
    EdtTipo->setReadOnly(true);
    atributos->addRow(QStringLiteral("Formato"), EdtFormato);
    atributos->addRow(QStringLiteral("Tamanho"), EdtTamanho);
    atributos->addRow(QStringLiteral("Tipo"), EdtTipo);
    campos->addLayout(atributos, 1, 3);
    principal->addLayout(campos);

    auto* cabRod = new QGridLayout;
    CbCabecalho = combo(this, "CbCabecalho", true);
    LstCabecalho = lista(this, "LstCabecalho");
    BitBtn7 = botao(this, "BitBtn7", QStringLiteral("+"));
    CbRodape = combo(this, "CbRodape", true);
    LstRodape = lista(this, "LstRodape");
    BitBtn8 = botao(this, "BitBtn8", QStringLiteral("+"));
    EdtFormato1 = edicao(this, "EdtFormato1");
    EdtTamanho1 = edicao(this, "EdtTamanho1", true);
    EdtTipo1 = edicao(this, "EdtTipo1");
    EdtTipo1->setReadOnly(true);
    cabRod->addWidget(new QLabel(QStringLiteral("Cabeçalho"), this), 0, 0);
    cabRod->addWidget(CbCabecalho, 1, 0);
    cabRod->addWidget(BitBtn7, 1, 1);
    cabRod->addWidget(LstCabecalho, 2, 0, 1, 2);
    cabRod->addWidget(new QLabel(QStringLiteral("Rodapé"), this), 0, 2);
    cabRod->addWidget(CbRodape, 1, 2);
    cabRod->addWidget(BitBtn8, 1, 3);
    cabRod->addWidget(LstRodape, 2, 2, 1, 2);
    auto* atributos1 = new QFormLayout;
    atributos1->addRow(QStringLiteral("Formato"), EdtFormato1);
    atributos1->addRow(QStringLiteral("Tamanho"), EdtTamanho1);
    atributos1->addRow(QStringLiteral("Tipo"), EdtTipo1);
    cabRod->addLayout(atributos1, 2, 4);
    principal->addLayout(cabRod);

    auto* criterios = new QGroupBox(QStringLiteral("Critérios da Consulta"), this);
    auto* formCriterios = new QFormLayout(criterios);
    CbCriterioClie = combo(criterios, "CbCriterioClie");
    CbCriterioPer = combo(criterios, "CbCriterioPer");
    CbCriterioStatus = combo(criterios, "CbCriterioStatus");
    formCriterios->addRow(QStringLiteral("Código do Cliente"), CbCriterioClie);
    formCriterios->addRow(QStringLiteral("Período"), CbCriterioPer);
    formCriterios->addRow(QStringLiteral("Status"), CbCriterioStatus);
    auto* statusEDelim = new QHBoxLayout;
    statusEDelim->addWidget(criterios);
    auto* status = new QGridLayout;
    LstStatusOrig = lista(this, "LstStatusOrig");
    LstStatusDest = lista(this, "LstStatusDest");
    BitBtn4 = botao(this, "BitBtn4", QStringLiteral(">"));
    BitBtn5 = botao(this, "BitBtn5", QStringLiteral("<"));
    BitBtn9 = botao(this, "BitBtn9", QStringLiteral("CalcFields"));
    status->addWidget(new QLabel(QStringLiteral("Status de Histórico"), this), 0, 0);
    status->addWidget(new QLabel(QStringLiteral("Status Selecionados"), this), 0, 2);
    status->addWidget(LstStatusOrig, 1, 0, 3, 1);
    status->addWidget(BitBtn4, 1, 1);
    status->addWidget(BitBtn5, 2, 1);
    status->addWidget(LstStatusDest, 1, 2, 3, 1);
    status->addWidget(BitBtn9, 4, 2);
    statusEDelim->addLayout(status, 1);
    principal->addLayout(statusEDelim);

    PnExpressao = new QWidget(this);
    PnExpressao->setObjectName(QStringLiteral("PnExpressao"));
    auto* expressao = new QFormLayout(PnExpressao);
    CbCalcFieldSub = combo(PnExpressao, "CbCalcFieldSub");
    EdtDiversos = edicao(PnExpressao, "EdtDiversos");
    EdtExpressao = edicao(PnExpressao, "EdtExpressao");
    CbCriterio = new QCheckBox(QStringLiteral("Critério Exclusivo"), PnExpressao);
    CbCriterio->setObjectName(QStringLiteral("CbCriterio"));
    BitBtn10 = botao(PnExpressao, "BitBtn10", QStringLiteral("OK"));
    expressao->addRow(QStringLiteral("Campos Disponíveis"), CbCalcFieldSub);
    expressao->addRow(QStringLiteral("Diversos"), EdtDiversos);
    expressao->addRow(QStringLiteral("Expressão"), EdtExpressao);
    expressao->addRow(CbCriterio, BitBtn10);
    PnExpressao->hide();
    principal->addWidget(PnExpressao);

    auto* entrega = new QHBoxLayout;
    CbDelimitador = new QCheckBox(QStringLiteral("Delimitador"), this);
    CbDelimitador->setObjectName(QStringLiteral("CbDelimitador"));
    entrega->addWidget(CbDelimitador);
    RgNotifica = new QGroupBox(QStringLiteral("Notificar "), this);
    RgNotifica->setObjectName(QStringLiteral("RgNotifica"));
    auto* notifica = new QVBoxLayout(RgNotifica);
    RbEmail = new QRadioButton(QStringLiteral("Enviar por Email"), RgNotifica);
    RbFtp = new QRadioButton(QStringLiteral("Salvar em FTP"), RgNotifica);
    RbDiretorio = new QRadioButton(QStringLiteral("Salvar em Diretório"), RgNotifica);
    RbEmail->setObjectName(QStringLiteral("RbEmail"));
    RbFtp->setObjectName(QStringLiteral("RbFtp"));
    RbDiretorio->setObjectName(QStringLiteral("RbDiretorio"));
    // Set before the click handlers are connected, so RgNotificaClick does not run for it; the
    // e-mail and FTP groups are therefore hidden by hand further down to match.
    RbDiretorio->setChecked(true);
    for (QRadioButton* r : {RbEmail, RbFtp, RbDiretorio})
        notifica->addWidget(r);
    entrega->addWidget(RgNotifica);
    GbEmail = new QGroupBox(QStringLiteral("Email"), this);
    GbEmail->setObjectName(QStringLiteral("GbEmail"));
    EdtEmail = edicao(GbEmail, "EdtEmail");
    (new QVBoxLayout(GbEmail))->addWidget(EdtEmail);
    GbFtp = new QGroupBox(QStringLiteral("FTP"), this);
    GbFtp->setObjectName(QStringLiteral("GbFtp"));
    auto* ftp = new QFormLayout(GbFtp);
    EdtHost = edicao(GbFtp, "EdtHost");
    EdtUser = edicao(GbFtp, "EdtUser");
    EdtPass = edicao(GbFtp, "EdtPass");
    EdtPass->setEchoMode(QLineEdit::Password);
    ftp->addRow(QStringLiteral("Host"), EdtHost);
    ftp->addRow(QStringLiteral("Usuário"), EdtUser);
    ftp->addRow(QStringLiteral("Senha"), EdtPass);
    GbDiretorio = new QGroupBox(QStringLiteral("Informe o diretório e o nome do arquivo::"), this);
    GbDiretorio->setObjectName(QStringLiteral("GbDiretorio"));
    auto* dir = new QHBoxLayout(GbDiretorio);
    EdtDiretorio = edicao(GbDiretorio, "EdtDiretorio");
    BitBtn6 = botao(GbDiretorio, "BitBtn6", QStringLiteral("..."));
    dir->addWidget(EdtDiretorio, 1);
    dir->addWidget(BitBtn6);
    entrega->addWidget(GbEmail, 1);
    entrega->addWidget(GbFtp, 1);
    entrega->addWidget(GbDiretorio, 1);
    GbEmail->hide();
    GbFtp->hide();
    principal->addLayout(entrega);

    GbHorario = new QGroupBox(QStringLiteral("Data e Hora"), this);
    GbHorario->setObjectName(QStringLiteral("GbHorario"));
    auto* horario = new QGridLayout(GbHorario);
    CbDias = combo(GbHorario, "CbDias");
    CbDias->addItems({QStringLiteral("Segunda-feira"), QStringLiteral("Terça-feira"), QStringLiteral("Quarta-feira"),
                      QStringLiteral("Quinta-feira"), QStringLiteral("Sexta-feira"), QStringLiteral("Sábados"),
                      QStringLiteral("Domingos")});
    BtnAddDia = botao(GbHorario, "BtnAddDia", QStringLiteral("+"));
    LstDias = lista(GbHorario, "LstDias");
    EdtHorario = edicao(GbHorario, "EdtHorario");
    // The mask only fixes the shape, digits around a colon; whether the time exists is checked
    // when it is added.
    EdtHorario->setInputMask(QStringLiteral("90:00;_"));
    BtnAddHora = botao(GbHorario, "BtnAddHora", QStringLiteral("+"));
    LstHoras = lista(GbHorario, "LstHoras");
    horario->addWidget(CbDias, 0, 0);
    horario->addWidget(BtnAddDia, 0, 1);
    horario->addWidget(LstDias, 1, 0, 1, 2);
    horario->addWidget(EdtHorario, 0, 2);
    horario->addWidget(BtnAddHora, 0, 3);
    horario->addWidget(LstHoras, 1, 2, 1, 2);
    principal->addWidget(GbHorario);

    auto* barra = new QHBoxLayout;
    Salvar = botao(this, "Salvar", QStringLiteral("Salvar"));
    Excluir = botao(this, "Excluir", QStringLiteral("Excluir"));
    Preview = botao(this, "Preview", QStringLiteral("Preview"));
    barra->addStretch();
    barra->addWidget(Salvar);
    barra->addWidget(Excluir);
    barra->addWidget(Preview);
    principal->addLayout(barra);

    AoSair(EdtCNPJ, this, [this] { EdtCNPJExit(); });
    AoSair(EdtCodModelo, this, [this] { EdtCodModeloExit(); });
    AoClicar(SB_PesqClienteRem, this, [this] { SB_PesqClienteRemClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    // activated comes from a choice by the user and not from setCurrentIndex, which is why
    // CarregaModelo calls carregaColunas itself.
    connect(CbDataSource, &QComboBox::activated, this, [this] { CbDataSourceExit(); });
    AoClicar(BitBtn2, this, [this] { AdicionaDetalhe(); });
    connect(LstCamposOrig, &QListWidget::itemDoubleClicked, this, [this] { AdicionaDetalhe(); });
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null does nothing.
    // The entry in m_detalhe stays, so a field added again gets its earlier mask back while the
    // same columns are loaded.
    AoClicar(BitBtn3, this, [this] { delete LstCamposDest->currentItem(); });
    connect(LstCamposDest, &QListWidget::currentItemChanged, this, [this] { SelecionaDetalhe(); });
    // The file is ordered by one field: each Yes replaces the former choice, and No leaves m_ordem
    // as it was.
    connect(LstCamposDest, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (MensagemSistema(this, QStringLiteral("Ordenar arquivo pelo campo ") + item->text() + QStringLiteral("?"),
                            MB_YESNO | MB_ICONQUESTION) == IDYES)
            m_ordem = item->text();
    });
    // The size follows the mask: "DD/MM/YYYY" sets 10. setText does not emit textEdited, so the
    // size field's own handler stays quiet, and the size must be set before guardaDetalhe reads
    // both fields.
    connect(EdtFormato, &QLineEdit::textEdited, this, [this] {
        EdtTamanho->setText(QString::number(EdtFormato->text().size()));
        guardaDetalhe(false);
    });
    // A size typed by hand is stored alone, so it may differ from the mask's length until the mask
    // is edited again.
    connect(EdtTamanho, &QLineEdit::textEdited, this, [this] { guardaDetalhe(true); });
    AoClicar(BitBtn7, this, [this] { AdicionaCabecalho(); });
    AoClicar(BitBtn8, this, [this] { AdicionaRodape(); });
    connect(CbCabecalho->lineEdit(), &QLineEdit::returnPressed, this, [this] { AdicionaCabecalho(); });
    connect(CbRodape->lineEdit(), &QLineEdit::returnPressed, this, [this] { AdicionaRodape(); });
    // The click decides which of the two lists the second set of mask, size and type fields
    // serves.
    connect(LstCabecalho, &QListWidget::itemClicked, this, [this] { SelecionaCabecalhoRodape(true); });
    connect(LstRodape, &QListWidget::itemClicked, this, [this] { SelecionaCabecalhoRodape(false); });
    connect(EdtFormato1, &QLineEdit::textEdited, this, [this] {
        EdtTamanho1->setText(QString::number(EdtFormato1->text().size()));
        guardaCabecalhoRodape(false);
    });
    connect(EdtTamanho1, &QLineEdit::textEdited, this, [this] { guardaCabecalhoRodape(true); });
    AoClicar(BitBtn4, this, [this] { AdicionaStatus(); });
    connect(LstStatusOrig, &QListWidget::itemDoubleClicked, this, [this] { AdicionaStatus(); });
    AoClicar(BitBtn5, this, [this] { delete LstStatusDest->currentItem(); });
    connect(LstStatusDest, &QListWidget::itemDoubleClicked, this, [this] { delete LstStatusDest->currentItem(); });
    AoClicar(BitBtn9, this, [this] { BitBtn9Click(); });
    AoClicar(BitBtn10, this, [this] { BitBtn10Click(); });
    // Builds the expression piece by piece: choosing A and then B gives "A+B". The combo goes back
    // to no choice after each pick.
    connect(CbCalcFieldSub, &QComboBox::activated, this, [this] {
        EdtExpressao->setText(EdtExpressao->text().isEmpty() ? CbCalcFieldSub->currentText()
                                                             : EdtExpressao->text() + QLatin1Char('+') + CbCalcFieldSub->currentText());
        CbCalcFieldSub->setCurrentIndex(-1);
    });
    // Free text joins the expression in the same way when the field is left. Clearing the field
    // keeps the next exit from adding the text a second time.
    AoSair(EdtDiversos, this, [this] {
        if (EdtDiversos->text().isEmpty())
            return;
        EdtExpressao->setText(EdtExpressao->text().isEmpty() ? EdtDiversos->text()
                                                             : EdtExpressao->text() + QLatin1Char('+') + EdtDiversos->text());
        EdtDiversos->clear();
    });
    AoClicar(CbDelimitador, this, [this] { CbDelimitadorClick(); });
    for (QRadioButton* r : {RbEmail, RbFtp, RbDiretorio})
        AoClicar(r, this, [this] { RgNotificaClick(); });
    // An empty address passes, since the other delivery kinds need none. The test looks for an @
    // and nothing more, and brings the focus back when it is missing.
    AoSair(EdtEmail, this, [this] {
        if (!EdtEmail->text().isEmpty() && !EdtEmail->text().contains(QLatin1Char('@'))) {
            aviso(this, QStringLiteral("Email inválido!"), MB_ICONERROR);
            EdtEmail->setFocus();
            EdtEmail->selectAll();
        }
    });
    AoClicar(BitBtn6, this, [this] {
        const QString caminho = korv::ui::DialogHost::saveFileName(this, QStringLiteral("Arquivo de retorno"), QStringLiteral("*.*"));
        if (!caminho.isEmpty())
            EdtDiretorio->setText(caminho);
    });
    AoClicar(BtnAddDia, this, [this] {
        if (!contem(LstDias, CbDias->currentText()))
            LstDias->addItem(CbDias->currentText());
    });
    // Shared by the button and by Enter in the field. "08:30" is added once, while "25:10" does
    // not parse as a time and is refused with its text selected for retyping.
    const auto adicionaHora = [this] {
        if (!QTime::fromString(EdtHorario->text(), QStringLiteral("hh:mm")).isValid()) {
            aviso(this, QStringLiteral("Valor inválido!"), MB_ICONINFORMATION);
            EdtHorario->setFocus();
            EdtHorario->selectAll();
            return;
        }
        if (!contem(LstHoras, EdtHorario->text()))
            LstHoras->addItem(EdtHorario->text());
    };
    AoClicar(BtnAddHora, this, adicionaHora);
    connect(EdtHorario, &QLineEdit::returnPressed, this, adicionaHora);
    AoClicar(Salvar, this, [this] { SalvarClick(); });
    // These widgets send their events through eventFilter first, which handles Enter, Delete, the
    // mask keys and the warnings on focus. A widget that is to react there has to be listed here.
    for (QWidget* w : {static_cast<QWidget*>(EdtFormato), static_cast<QWidget*>(EdtTamanho),
                       static_cast<QWidget*>(EdtFormato1), static_cast<QWidget*>(LstCamposDest),
                       static_cast<QWidget*>(LstCabecalho), static_cast<QWidget*>(LstRodape),
                       static_cast<QWidget*>(LstStatusDest), static_cast<QWidget*>(LstDias),
                       static_cast<QWidget*>(LstHoras), static_cast<QWidget*>(LstCamposOrig),
                       static_cast<QWidget*>(LstStatusOrig)})
        w->installEventFilter(this);
}

// Each entry shows the object's name and carries its id as data. Qt selects the first item added
// to an empty combo, hence the reset to no choice at the end.
void TFCadOEN::carregaObjetos()
{
    CbDataSource->clear();
    const auto r = conexao().run(QStringLiteral("select name, id from dbo.view_objetos order by name"));
    for (int i = 0; i < PQntuples(r.get()); ++i)
        CbDataSource->addItem(QString::fromUtf8(PQgetvalue(r.get(), i, 0)), QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
    CbDataSource->setCurrentIndex(-1);
}

// Refills the available statuses, each item with its code under kCodigo; AdicionaStatus copies
// that code and CarregaModelo searches by it.
void TFCadOEN::carregaStatus()
{
    LstStatusOrig->clear();
    const auto r = conexao().run(QStringLiteral("select cod, operacao from dbo.cod_historico_carga order by cod"));
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        auto* item = new QListWidgetItem(QString::fromUtf8(PQgetvalue(r.get(), i, 1)), LstStatusOrig);
        item->setData(kCodigo, QString::fromUtf8(PQgetvalue(r.get(), i, 0)).toInt());
    }
}

// Starts over for a data source: empties the combos, the available fields, the detail attributes
// and the column types, then loads them from the object's columns. The lists of chosen elements
// are not touched here, so CarregaModelo clears those itself.
void TFCadOEN::carregaColunas(const QString& objeto)
{
    LstCamposOrig->clear();
    CbCriterioClie->clear();
    CbCriterioPer->clear();
    CbCriterioStatus->clear();
    CbCalcFieldSub->clear();
    CbCabecalho->clear();
    CbRodape->clear();
    CbCabecalho->addItems(kEspeciais);
    CbRodape->addItems(kEspeciais);
    m_detalhe.clear();
    m_tipos.clear();
    const auto r = conexao().run(
        QStringLiteral("select coluna, tipo from dbo.view_objetos_colunas where objeto = :o order by posicao"), {objeto});
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        const QString coluna = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        // m_tipos is the lookup from column name to database type; it gives a newly selected
        // element its type, and through that type the keys its mask accepts.
        m_tipos.insert(coluna, QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
        LstCamposOrig->addItem(coluna);
        for (QComboBox* c : {CbCabecalho, CbRodape, CbCriterioClie, CbCriterioPer, CbCriterioStatus, CbCalcFieldSub})
            c->addItem(coluna);
    }
    // Adding the first item made it the current one; without this reset an untouched criterion
    // would be saved as the first column.
    for (QComboBox* c : {CbCriterioClie, CbCriterioPer, CbCriterioStatus, CbCalcFieldSub})
        c->setCurrentIndex(-1);
    // An editable combo also copies the first item into its edit. Blank text makes the + buttons
    // do nothing until something is chosen or typed.
    CbCabecalho->setEditText(QString());
    CbRodape->setEditText(QString());
}

// Runs on leaving the field and from the constructor. Fewer than 11 or more than 14 characters end
// it without a message, and so does a document not found in view_pesquisacliente.
void TFCadOEN::EdtCNPJExit()
{
    const QString cnpj = EdtCNPJ->text().trimmed();
    if (cnpj.size() < 11 || cnpj.size() > 14)
        return;
    const korv::db::Variant nome = conexao().queryValue(
        QStringLiteral("select nome from dbo.view_pesquisacliente where codigo_cnpj_cpf = :c"), {cnpj});
    if (nome.isNull())
        return;
    EdtRazao->setText(korv::db::valueToString(nome).toUpper());
    // A result of zero or less is taken as no model for this customer, and the screen keeps what
    // it shows.
    const int codigo = ModeloOENDoCliente(conexao(), cnpj);
    if (codigo > 0)
        CarregaModelo(codigo);
}

void TFCadOEN::EdtCodModeloExit()
{
    // A code typed by hand loads its model, so that a save never overwrites a model unseen.
    bool ok = false;
    // The model on the screen is not loaded again: its code is kept in the "codigo" property of
    // EdtModNome, and filled m_tipos show that its columns are there. Without this test, merely
    // passing through the field would throw away changes not yet saved.
    const int codigo = EdtCodModelo->text().trimmed().toInt(&ok);
    if (!ok || codigo <= 0 || (m_tipos.size() && EdtModNome->property("codigo").toInt() == codigo))
        return;
    // Checked before loading, so an unknown code leaves the rest of the screen alone and only
    // clears the model's code and name.
    if (!conexao().queryValue(QStringLiteral("select exists (select 1 from dbo.oen_config where codigo = :c)"), {codigo}).toBool()) {
        aviso(this, QStringLiteral("Modelo %1 não cadastrado.").arg(codigo), MB_ICONINFORMATION);
        EdtCodModelo->clear();
        EdtModNome->clear();
        return;
    }
    CarregaModelo(codigo);
}

// Brings the customer's document and, from RetornoPesquisa2, the name. Looking up the customer's
// model remains with EdtCNPJExit.
void TFCadOEN::SB_PesqClienteRemClick()
{
    CursorEspera espera;
    EdtCNPJ->clear();
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    EdtCNPJ->setText(cnpj);
    EdtRazao->setText(RetornoPesquisa2);
}

void TFCadOEN::BitBtn1Click()
{
    // The globals may still hold an earlier search, such as the customer the constructor read.
    // They are cleared first, so an empty RetornoPesquisa1 afterwards means that no model was
    // chosen.
    LimpaRetornoPesquisa(1, 3);
    TFPesqOEN* pesquisa = nullptr;
    AbreFormulario(pesquisa, true);
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        EdtCodModelo->clear();
        return;
    }
    CarregaModelo(RetornoPesquisa1.trimmed().toInt());
}

void TFCadOEN::CbDataSourceExit()
{
    carregaColunas(CbDataSource->currentText());
}

// Replaces the whole screen with a stored model. The order matters: objects, then the data source,
// then its columns, and only then the criteria and elements, which are looked up in or kept beside
// what the earlier steps loaded.
void TFCadOEN::CarregaModelo(int codigo)
{
    const TModeloOEN m = CarregaModeloOEN(conexao(), codigo);
    EdtCodModelo->setText(QString::number(codigo));
    EdtModNome->setText(m.dataSource);
    // Remembers which model is loaded; EdtCodModeloExit compares the typed code with it.
    EdtModNome->setProperty("codigo", codigo);
    carregaObjetos();
    // MatchFixedString ignores case, so a name stored as "View_X" finds "VIEW_X". A name not found
    // gives -1, leaving the combo without a choice and the columns to be loaded for an empty name.
    CbDataSource->setCurrentIndex(CbDataSource->findText(m.dataSource, Qt::MatchFixedString));
    carregaColunas(CbDataSource->currentText());
    CbCriterioClie->setCurrentIndex(CbCriterioClie->findText(m.filtroClie, Qt::MatchFixedString));
    CbCriterioPer->setCurrentIndex(CbCriterioPer->findText(m.filtroPeriodo, Qt::MatchFixedString));
    CbCriterioStatus->setCurrentIndex(CbCriterioStatus->findText(m.filtroStatus, Qt::MatchFixedString));
    (m.notificar == QLatin1String("E") ? RbEmail : m.notificar == QLatin1String("F") ? RbFtp : RbDiretorio)->setChecked(true);
    // Called by hand so that the visible group matches the radio button just checked from code. A
    // kind other than E or F has selected the directory.
    RgNotificaClick();
    EdtEmail->setText(m.email);
    EdtHost->setText(m.host);
    EdtUser->setText(m.usuario);
    // The stored password is not put in the field. It travels in the "armazenada" property, and
    // SalvarClick passes it on next to whatever was typed.
    EdtPass->clear();
    EdtPass->setProperty("armazenada", m.senhaArmazenada);
    EdtDiretorio->setText(m.caminho);
    m_ordem = m.ordem;
    m_delimitador = m.delimitador;
    CbDelimitador->setChecked(m.usaDelimitador);
    carregaStatus();
    // Empties what the former model left. m_detalhe is missing here because carregaColunas has
    // already cleared it.
    LstStatusDest->clear();
    LstCamposDest->clear();
    LstCabecalho->clear();
    LstRodape->clear();
    m_cabecalho.clear();
    m_rodape.clear();
    m_calculos.clear();
    // Only the code comes from the model; the text is taken from the available statuses. A code
    // not among them adds no item.
    for (const TStatusOEN& s : m.status) {
        for (int i = 0; i < LstStatusOrig->count(); ++i)
            if (LstStatusOrig->item(i)->data(kCodigo).toInt() == s.codHistorico) {
                auto* item = new QListWidgetItem(LstStatusOrig->item(i)->text(), LstStatusDest);
                item->setData(kCodigo, s.codHistorico);
            }
    }
    // Fills a list and its attribute hash together, so each loaded element has its mask, size and
    // type from the start.
    const auto poe = [](QListWidget* l, QHash<QString, Atributo>& atributos, const QList<TElementoOEN>& elementos) {
        for (const TElementoOEN& e : elementos) {
            l->addItem(e.campo);
            atributos.insert(e.campo, {e.formato, e.tamanho, e.tipo});
        }
    };
    // Keeps currentItemChanged from calling SelecionaDetalhe while the list is filled. The blocker
    // lasts until the method returns.
    QSignalBlocker bloqueio(LstCamposDest);
    poe(LstCamposDest, m_detalhe, m.detalhe);
    poe(LstCabecalho, m_cabecalho, m.cabecalho);
    poe(LstRodape, m_rodape, m.rodape);
    // Links expressions to statuses through the element's type: a detail field of type CALCFIELD0
    // and a status 5 whose element is CALCFIELD0 give the entry 5 in m_calculos. A status without
    // such a field gets none.
    for (const TElementoOEN& e : m.detalhe) {
        if (!e.tipo.startsWith(QLatin1String("CALCFIELD")))
            continue;
        for (const TStatusOEN& s : m.status)
            if (s.elemento == e.tipo)
                m_calculos.insert(s.codHistorico, {s.expressao, s.elemento, s.criterio});
    }
    // No element is selected after a load, so the attribute fields must not show those of the
    // former model.
    EdtFormato->clear();
    EdtTamanho->clear();
    EdtTipo->clear();
}

// Serves the > button, the double click and Enter in the list. A field already chosen is not added
// twice, because its attributes are kept under its name.
void TFCadOEN::AdicionaDetalhe()
{
    const QString campo = textoAtual(LstCamposOrig);
    if (!campo.isEmpty() && !contem(LstCamposDest, campo))
        LstCamposDest->addItem(campo);
}

// Shows the attributes of the current element. The first selection creates its entry with the
// column's type; later ones bring back what guardaDetalhe stored.
void TFCadOEN::SelecionaDetalhe()
{
    const QString campo = textoAtual(LstCamposDest);
    if (campo.isEmpty())
        return;
    auto it = m_detalhe.find(campo);
    if (it == m_detalhe.end()) {
        // A new element starts blank, never with the mask of the one selected before.
        it = m_detalhe.insert(campo, {QString(), QString(), m_tipos.value(campo)});
    }
    EdtTipo->setText(it->tipo);
    EdtFormato->setText(it->mascara);
    EdtTamanho->setText(it->tamanho);
}

// Writes the edits back to the current element as the user types, so changing the selection loses
// nothing. With soTamanho the mask and type stay as stored.
void TFCadOEN::guardaDetalhe(bool soTamanho)
{
    const QString campo = textoAtual(LstCamposDest);
    if (campo.isEmpty())
        return;
    Atributo& a = m_detalhe[campo];
    a.tamanho = EdtTamanho->text();
    if (!soTamanho) {
        a.mascara = EdtFormato->text();
        a.tipo = EdtTipo->text();
    }
}

// Answers by reference, so callers change the hash itself. It follows the same flag as
// listaDaSegundaMascara, which keeps list and attributes in step.
QHash<QString, TFCadOEN::Atributo>& TFCadOEN::atributosDaLista()
{
    return m_segundaServeCabecalho ? m_cabecalho : m_rodape;
}

// The list whose current item the second set of attribute fields describes.
QListWidget* TFCadOEN::listaDaSegundaMascara() const
{
    return m_segundaServeCabecalho ? LstCabecalho : LstRodape;
}

// The flag has to be set first, since both the list and the hash used below are picked by it.
void TFCadOEN::SelecionaCabecalhoRodape(bool cabecalho)
{
    m_segundaServeCabecalho = cabecalho;
    const QString campo = textoAtual(listaDaSegundaMascara());
    if (campo.isEmpty())
        return;
    // Special entries such as "Preenchimento" are no columns, so m_tipos has nothing for them and
    // the type shows blank.
    EdtTipo1->setText(m_tipos.value(campo));
    auto& atributos = atributosDaLista();
    auto it = atributos.find(campo);
    if (it == atributos.end())
        it = atributos.insert(campo, {QString(), QString(), m_tipos.value(campo)});
    EdtFormato1->setText(it->mascara);
    EdtTamanho1->setText(it->tamanho);
}

// Counterpart of guardaDetalhe for the header or footer element, whichever list was clicked last.
void TFCadOEN::guardaCabecalhoRodape(bool soTamanho)
{
    const QString campo = textoAtual(listaDaSegundaMascara());
    if (campo.isEmpty())
        return;
    Atributo& a = atributosDaLista()[campo];
    a.tamanho = EdtTamanho1->text();
    if (!soTamanho) {
        a.mascara = EdtFormato1->text();
        a.tipo = EdtTipo1->text();
    }
}

// Takes a chosen column, a special entry or free text. Unlike the detail list there is no test for
// repeats: entries of equal text share one set of attributes, the hash being keyed by that text.
void TFCadOEN::AdicionaCabecalho()
{
    if (!CbCabecalho->currentText().isEmpty())
        LstCabecalho->addItem(CbCabecalho->currentText());
}

void TFCadOEN::AdicionaRodape()
{
    if (!CbRodape->currentText().isEmpty())
        LstRodape->addItem(CbRodape->currentText());
}

// Copies the code along with the text, because SalvarClick reads the code from the item. A status
// already chosen is skipped.
void TFCadOEN::AdicionaStatus()
{
    QListWidgetItem* origem = LstStatusOrig->currentItem();
    if (!origem || contem(LstStatusDest, origem->text()))
        return;
    auto* item = new QListWidgetItem(origem->text(), LstStatusDest);
    item->setData(kCodigo, origem->data(kCodigo));
}

// Opens the expression panel only once a detail field and a status are current, as BitBtn10Click
// stores the expression for that pair.
void TFCadOEN::BitBtn9Click()
{
    if (!LstCamposDest->currentItem()) {
        aviso(this, QStringLiteral("Informe o campo que será substituído pela expressão."), MB_ICONINFORMATION);
        return;
    }
    if (!LstStatusDest->currentItem()) {
        aviso(this, QStringLiteral("Informe o Status que será utilizado como critério pela expressão."), MB_ICONINFORMATION);
        return;
    }
    PnExpressao->show();
}

// Turns the current field into a calculated one for the current status. An empty expression or a
// lost selection just closes the panel.
void TFCadOEN::BitBtn10Click()
{
    if (!EdtExpressao->text().isEmpty() && LstCamposDest->currentItem() && LstStatusDest->currentItem()) {
        // The number is the count of fields in the list that are already calculated: with none the
        // type becomes CALCFIELD0, with one CALCFIELD1.
        int n = 0;
        for (int i = 0; i < LstCamposDest->count(); ++i)
            if (m_detalhe.value(LstCamposDest->item(i)->text()).tipo.startsWith(QLatin1String("CALCFIELD")))
                ++n;
        const QString tipo = QStringLiteral("CALCFIELD") + QString::number(n);
        Atributo& a = m_detalhe[LstCamposDest->currentItem()->text()];
        a.tipo = tipo;
        // The field on the screen must follow, since guardaDetalhe copies the type back from it at
        // the next change of the mask.
        EdtTipo->setText(tipo);
        // Keyed by status, so a second expression for the same status replaces the first. The type
        // is the link CarregaModelo uses to find the pair again.
        m_calculos.insert(LstStatusDest->currentItem()->data(kCodigo).toInt(),
                          {EdtExpressao->text(), tipo, CbCriterio->isChecked() ? QStringLiteral("S") : QStringLiteral("N")});
    }
    PnExpressao->hide();
}

// Asks for the character only when the box gets ticked. Unticking keeps m_delimitador, which is
// then offered as the initial text next time.
void TFCadOEN::CbDelimitadorClick()
{
    if (!CbDelimitador->isChecked())
        return;
    const auto texto = korv::ui::DialogHost::inputText(this, QStringLiteral("Caracter Delimitador"),
                                                       QStringLiteral("Informe o Caracter Delimitador"), m_delimitador);
    // A cancelled dialog leaves the former delimiter; a longer answer is cut to two characters, so
    // ";;;" becomes ";;".
    if (texto)
        m_delimitador = texto->left(2);
}

// The radio buttons share one parent and so exclude each other, which leaves one of the three
// groups visible.
void TFCadOEN::RgNotificaClick()
{
    GbEmail->setVisible(RbEmail->isChecked());
    GbFtp->setVisible(RbFtp->isChecked());
    GbDiretorio->setVisible(RbDiretorio->isChecked());
}

// Decides by the column's type whether a key may enter the mask, and may replace the key through
// tecla. The tests look for parts of the type name, so "bigint" counts as int and "varchar" as
// char.
bool TFCadOEN::mascaraAceita(const QString& tipo, QString& tecla) const
{
    const QString t = tipo.toLower();
    // Whatever is typed becomes a 9 here and an X for text columns: three keys in an integer field
    // give "999", a size of 3.
    if (t.contains(QLatin1String("int"))) {
        tecla = QStringLiteral("9");
        return true;
    }
    if (t.contains(QLatin1String("char"))) {
        tecla = QStringLiteral("X");
        return true;
    }
    if (t.contains(QLatin1String("date")))
        return QStringLiteral(" /DHMSYdhmsy").contains(tecla);
    if (t.contains(QLatin1String("money")) || t.contains(QLatin1String("float")))
        return QStringLiteral(",.0").contains(tecla);
    // Other types take any key, among them CALCFIELD0 and its like, which contain none of the
    // names tested.
    return true;
}

// Answering true consumes the event; false lets the widget handle it as usual.
bool TFCadOEN::eventFilter(QObject* objeto, QEvent* evento)
{
    // The warning does not hold the focus back. What is typed without a current element is not
    // stored, because the guarda methods stop on an empty selection.
    if (evento->type() == QEvent::FocusIn) {
        if ((objeto == EdtFormato || objeto == EdtTamanho) && !LstCamposDest->currentItem())
            aviso(this, QStringLiteral("Informe o campo desejado!"), MB_ICONERROR);
        else if (objeto == EdtFormato1 && !listaDaSegundaMascara()->currentItem())
            aviso(this, m_segundaServeCabecalho ? QStringLiteral("Informe o campo de cabecalho desejado!")
                                                : QStringLiteral("Informe o campo de rodape desejado!"),
                  MB_ICONERROR);
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Only printable characters are judged by type; Backspace, arrows and the like go on to the
    // edit.
    if (objeto == EdtFormato && !tecla->text().isEmpty() && tecla->key() != Qt::Key_Backspace && tecla->text().at(0).isPrint()) {
        QString texto = tecla->text();
        if (!mascaraAceita(EdtTipo->text(), texto))
            return true;
        // A replaced key is inserted here and the event consumed, or the typed character would
        // enter as well. An "a" in a char column thus leaves a single X, and size and attributes
        // are brought up to date at once.
        if (texto != tecla->text()) {
            EdtFormato->insert(texto);
            EdtTamanho->setText(QString::number(EdtFormato->text().size()));
            guardaDetalhe(false);
            return true;
        }
        // A key accepted unchanged is left to the edit, whose textEdited signal updates the size.
        return false;
    }
    // From here on the key is Delete or one of the two Enter keys, so "not apaga" below means
    // Enter.
    if (tecla->key() != Qt::Key_Delete && tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
        return false;
    const bool apaga = tecla->key() == Qt::Key_Delete;
    if (objeto == LstCamposOrig && !apaga) {
        AdicionaDetalhe();
        return true;
    }
    if (objeto == LstStatusOrig && !apaga) {
        AdicionaStatus();
        return true;
    }
    if (apaga) {
        // Delete works on the lists the user fills; the two source lists are left out, so their
        // entries cannot be removed this way.
        for (QListWidget* l : {LstCamposDest, LstCabecalho, LstRodape, LstStatusDest, LstDias, LstHoras})
            if (objeto == l) {
                delete l->currentItem();
                return true;
            }
    }
    return false;
}

// Gathers the screen into a TModeloOEN and stores it. The lists decide what is saved and in which
// order; the hashes only supply the attributes.
void TFCadOEN::SalvarClick()
{
    TModeloOEN m;
    m.cnpj = EdtCNPJ->text().trimmed();
    m.codigo = EdtCodModelo->text().trimmed();
    m.dataSource = CbDataSource->currentText();
    m.filtroClie = CbCriterioClie->currentText();
    m.filtroPeriodo = CbCriterioPer->currentText();
    m.filtroStatus = CbCriterioStatus->currentText();
    m.ordem = m_ordem;
    m.usaDelimitador = CbDelimitador->isChecked();
    m.delimitador = m_delimitador;
    // The same letters CarregaModelo reads back: E for e-mail, F for FTP and D for the directory.
    m.notificar = RbEmail->isChecked() ? QStringLiteral("E") : RbFtp->isChecked() ? QStringLiteral("F") : QStringLiteral("D");
    m.email = EdtEmail->text().trimmed();
    m.host = EdtHost->text().trimmed();
    m.usuario = EdtUser->text().trimmed();
    // The typed password and the stored one go separately; an empty typed text means that the user
    // entered nothing.
    m.senha = EdtPass->text();
    m.senhaArmazenada = EdtPass->property("armazenada").toString();
    m.caminho = EdtDiretorio->text().trimmed();
    // Goes by the list, so attributes left behind by removed fields are not saved. A field gets
    // its entry when it is selected or loaded with the model, and one without an entry is not
    // included.
    const auto elementos = [](const QListWidget* l, const QHash<QString, Atributo>& atributos) {
        QList<TElementoOEN> lista;
        for (int i = 0; i < l->count(); ++i) {
            const QString campo = l->item(i)->text();
            if (atributos.contains(campo)) {
                const Atributo& a = atributos.value(campo);
                // Filled by position: field, size, mask, type. CarregaModelo fills Atributo with
                // the mask before the size, so the two orders must not be mixed up.
                lista.append({campo, a.tamanho, a.mascara, a.tipo});
            }
        }
        return lista;
    };
    m.detalhe = elementos(LstCamposDest, m_detalhe);
    m.cabecalho = elementos(LstCabecalho, m_cabecalho);
    m.rodape = elementos(LstRodape, m_rodape);
    for (int i = 0; i < LstStatusDest->count(); ++i) {
        const int codigo = LstStatusDest->item(i)->data(kCodigo).toInt();
        // value() gives an empty Calculo for a status without an expression; its criterion is then
        // saved as "N".
        const Calculo c = m_calculos.value(codigo);
        m.status.append({codigo, c.expressao, c.elemento, c.criterio.isEmpty() ? QStringLiteral("N") : c.criterio});
    }
    // Comes after m.notificar was read, so this switches the screen to the directory group and
    // does not alter the model about to be saved.
    if (m.caminho.isEmpty()) {
        RbDiretorio->setChecked(true);
        RgNotificaClick();
    }
    // When the save fails, the fields stay as typed, the password included. After a success the
    // "codigo" property is updated too, so leaving the code field does not load the same model
    // again.
    if (SalvaModeloOEN(conexao(), m)) {
        EdtCodModelo->setText(m.codigo);
        EdtModNome->setText(m.dataSource);
        EdtModNome->setProperty("codigo", m.codigo.toInt());
        EdtPass->clear();
    }
}

// Search form described wholly by the settings given to TFPesqSimples. CODIGO is the first of the
// return fields, and BitBtn1Click reads the chosen code from RetornoPesquisa1, so the order of
// retornos must stay.
TFPesqOEN::TFPesqOEN(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa Modelo de Arquivo de Retorno",
                             .tabela = "VIEW_PESQUISA_OEN_CONFIG",
                             .rotulos = {"Codigo", "Origem dos Dados"},
                             .campos = "CODIGO,DATASOURCE",
                             .campoChave = "CODIGO",
                             .ordem = "CODIGO",
                             .retornos = {"CODIGO", "DATASOURCE", ""},
                             .grade = {{"CODIGO", "Código"},
                                       {"DATASOURCE", "Origem dos Dados"},
                                       {"EMAIL", "Email"},
                                       {"HOST", "FTP"},
                                       {"DIR", "Diretório"},
                                       {"NARQ", "Arquivo"}},
                             .limpaRetornosSemCampo = true})
{
}
