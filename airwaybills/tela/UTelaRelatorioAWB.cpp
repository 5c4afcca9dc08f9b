/*
 * Builds the filter rows of the report screens and carries their requests to the report engine. A
 * derived constructor calls the cria... methods, which fill one grid from top to bottom through
 * the shared row counter m_linha, and then criaBotoes, whose print button leads to the screen's
 * own ImprimirClick. That method normally collects the filters into a request for
 * ExecutaRelatorio. Captions are named "Lbl_" plus the field's object name, and marcaObrigatorios
 * depends on this to find them.
 */
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <utility>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

// Texts that belong to one kind of code: lookup form, existence check, warning and button hint.
// They point at string literals, so copies stay valid in the click handlers. The last two hold
// accented text and are read as UTF-8.
struct Codigo {
    const char* pesquisa;
    const char* checagem;
    const char* mensagem;
    const char* dica;
};

Codigo codigo(TTelaRelatorioAWB::TipoCodigo tipo)
{
    switch (tipo) {
    case TTelaRelatorioAWB::TipoCodigo::Transportadora:
        return {"TFPesqSimplesTransportadora", "STORED_FK_Transportadora", "Transportadora não Existe.",
                "Pesquisa Transportadora"};
    case TTelaRelatorioAWB::TipoCodigo::SiglaAerea:
        return {"TFPesqSimplesSiglaAerea", "STORED_FK_SiglaAerea", "Sigla Aérea não Existe.", "Pesquisa Sigla Aérea"};
    // Estado leaves the switch for the return at the end, so the function has a result on every
    // path.
    case TTelaRelatorioAWB::TipoCodigo::Estado:
        break;
    }
    return {"TFPesqSimplesEstado", "STORED_FK_Estado", "Sigla do Estado não Existe.", "Pesquisa Estado"};
}

}  // namespace

TTelaRelatorioAWB::TTelaRelatorioAWB(QWidget* parent, const QString& nome, const QString& titulo)
    : korv::ui::Form(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // Closing the window also deletes it, so a pointer kept by a caller is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_grade = new QGridLayout;
    m_layout->addLayout(m_grade);
}

QString TTelaRelatorioAWB::DataCurta(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QDateEdit* TTelaRelatorioAWB::criaData(const QString& nome, const QDate& data)
{
    auto* edit = new QDateEdit(this);
    edit->setObjectName(nome);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setDate(data);
    return edit;
}

// Puts both captions on the current row and both dates on the next, then moves the counter by two:
// starting at row 0, captions take row 0, dates row 1, and the next filter begins at row 2.
// Without `padroes` both dates are today.
void TTelaRelatorioAWB::criaPeriodo(const QString& inicio, const QString& fim, bool padroes)
{
    const QDate hoje = QDate::currentDate();
    DataInicio = criaData(QStringLiteral("DataInicio"), padroes ? hoje.addDays(-30) : hoje);
    DataFim = criaData(QStringLiteral("DataFim"), hoje);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataInicio"), inicio), m_linha, 0);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_DataFim"), fim), m_linha, 1);
    m_grade->addWidget(DataInicio, m_linha + 1, 0);
    m_grade->addWidget(DataFim, m_linha + 1, 1);
    m_linha += 2;
}

// Places the date in the grid and cell the caller gives and leaves m_linha alone, so the caller
// keeps track of the two rows used.
QDateEdit* TTelaRelatorioAWB::criaDataOpcional(const QString& nome, const QString& rotulo, QGridLayout* grade, int linha,
                                              int coluna)
{
    QDateEdit* edit = criaData(nome, QDate::currentDate());
    // The smallest date stands for "none" and shows blank.
    edit->setMinimumDate(QDate(1899, 12, 30));
    // Qt ignores an empty special text, so a single space is what makes the minimum date look
    // blank.
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(edit->minimumDate());
    grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + nome, rotulo), linha, coluna);
    grade->addWidget(edit, linha + 1, coluna);
    return edit;
}

QDate TTelaRelatorioAWB::DataOpcional(const QDateEdit* edit)
{
    // The special text tells an optional date from an ordinary one: a picker without it that
    // stands at its minimum still returns that date.
    return edit->date() == edit->minimumDate() && !edit->specialValueText().isEmpty() ? QDate() : edit->date();
}

// Creates the edit and its lookup button on one row under a caption, and returns the edit. A
// `tamanho` of 0 or less sets no length limit. With `confere` off, the screen may attach a check
// of its own.
QLineEdit* TTelaRelatorioAWB::criaCodigo(TipoCodigo tipo, const QString& nome, const QString& botao, const QString& rotulo,
                                         int tamanho, bool confere, std::function<void()> escolhido)
{
    const Codigo c = codigo(tipo);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    MaiusculasAoDigitar(edit);
    QAbstractButton* pesquisa = CriaBotaoPesquisa(this, botao, QString::fromUtf8(c.dica));
    auto* linha = new QHBoxLayout;
    linha->addWidget(edit);
    linha->addWidget(pesquisa);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + nome, rotulo), m_linha, 0, 1, 2);
    m_grade->addLayout(linha, m_linha + 1, 0, 1, 2);
    m_linha += 2;
    if (confere)
        AoSair(edit, this, [this, edit, tipo] { ConfereCodigo(edit, tipo); });
    AoClicar(pesquisa, this, [edit, c, escolhido] {
        // A cancelled lookup empties the field.
        edit->setText(AbrePesquisa(QString::fromLatin1(c.pesquisa)).trimmed());
        // The callback reads what the lookup left behind, so it is skipped when nothing was
        // chosen.
        if (escolhido && !edit->text().isEmpty())
            escolhido();
        edit->setFocus();
    });
    return edit;
}

QLineEdit* TTelaRelatorioAWB::criaTexto(const QString& nome, const QString& rotulo, bool maiusculas)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(nome);
    if (maiusculas)
        MaiusculasAoDigitar(edit);
    adiciona(rotulo, edit);
    return edit;
}

void TTelaRelatorioAWB::adiciona(const QString& rotulo, QWidget* controle)
{
    if (!rotulo.isEmpty()) {
        m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + controle->objectName(), rotulo), m_linha, 0, 1, 2);
        ++m_linha;
    }
    m_grade->addWidget(controle, m_linha, 0, 1, 2);
    ++m_linha;
}

void TTelaRelatorioAWB::criaBotoes()
{
    CriaBotoesRelatorio(this, m_layout, Imprimir, Sair);
    // The call is virtual and made at click time, when the derived screen is complete.
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

// Loads the images and centres the window on its first showing; later showings keep the place the
// user gave it. On a free area of 1920 x 1040 at 0,0, a 400 x 300 window goes to 959 - 199 = 760
// and 519 - 149 = 370.
void TTelaRelatorioAWB::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // exchange returns the old value while setting the flag: false the first time, true from then
    // on.
    if (std::exchange(m_aparencia, true))
        return;
    CarregaImagensFormulario(this);
    // A small window in the middle of the desktop.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

// A blank field counts as accepted, so a screen that requires the code has to test for that
// itself.
bool TTelaRelatorioAWB::ConfereCodigo(QLineEdit* edit, TipoCodigo tipo)
{
    const QString valor = edit->text().trimmed();
    if (valor.isEmpty())
        return true;
    const Codigo c = codigo(tipo);
    if (ChaveExiste(QString::fromLatin1(c.checagem), QStringLiteral("@SIGLA"), valor))
        return true;
    MensagemSistema(this, QString::fromUtf8(c.mensagem), MB_OK | MB_ICONWARNING);
    edit->clear();
    edit->setFocus();
    return false;
}

bool TTelaRelatorioAWB::ConfereTransportadoraCarta(QLineEdit* edit, QString& nome)
{
    const QString sigla = edit->text().trimmed();
    if (sigla.isEmpty())
        return true;
    // One query answers both questions: the first column says "NÃO" for an unknown carrier, the
    // second brings the name. The code travels as a bound parameter.
    QueryPtr consulta = ExecutaSql(
        QStringLiteral("select retorna, retdescricao from dbo.stored_consulta_transportadora(:s, null, null)"), {sigla});
    if (consulta->field(0).asString() != QStringLiteral("NÃO")) {
        nome = consulta->field(1).asString();
        return true;
    }
    MensagemSistema(this, QStringLiteral("Transportadora não Existe."), MB_OK | MB_ICONWARNING);
    nome.clear();
    edit->clear();
    edit->setFocus();
    return false;
}

void TTelaRelatorioAWB::marcaObrigatorios(const QList<QWidget*>& campos)
{
    // A field without a caption of the expected name is passed over silently.
    for (QWidget* campo : campos)
        if (auto* rotulo = findChild<QLabel*>(QStringLiteral("Lbl_") + campo->objectName()))
            rotulo->setStyleSheet(QStringLiteral("color: red"));
}

void TTelaRelatorioAWB::avisoObrigatorio(QWidget* foco)
{
    MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_OK | MB_ICONWARNING);
    if (foco)
        foco->setFocus();
}

bool TTelaRelatorioAWB::ExecutaRelatorio(const PedidoRelatorio& pedido)
{
    if (!BaixaRelatorio(pedido.relatorio))
        return false;
    // Recorded before the run, so a request stays in the list even if running it then fails.
    Pedidos << pedido;
    return ExecutaPedidoRelatorio(pedido);
}
