/*
 * Prepares screens and shows them, and supplies the control helpers they share. Showing goes
 * through MostraFormulario, which applies the look and the position before the screen becomes
 * visible. Grid behaviour rests on hooks installed once for the whole program and on a mark set on
 * each prepared grid, so the shared right-button handler acts only on marked grids. Button
 * pictures are picked from a table by object name. The remaining helpers work on their arguments
 * alone: they switch, lock and clear controls, fill and complete combo boxes, and sort datasets.
 */
#include "FuncaoGlobal/UAbreForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenFit.h"

using korv::ui::DBGrid;

namespace {

// Grids that the opener prepared answer Ctrl with the right button.
const char* const PropriedadeGradeMouseDown = "GradeMouseDown";

// One handler serves every grid. It is returned by reference so that DefineTratadorGradeMouseDown
// can replace it, and it is empty until then, which is why gradeMouseDown tests it before the
// call.
std::function<void(DBGrid&)>& tratadorGrade()
{
    static std::function<void(DBGrid&)> tratador;
    return tratador;
}

void gradeMouseDown(DBGrid& grid)
{
    // The hook belongs to the grid class, not to one grid, so unmarked grids have to be filtered
    // out here. A property that was never set reads as false.
    if (grid.property(PropriedadeGradeMouseDown).toBool() && tratadorGrade())
        tratadorGrade()(grid);
}

void instalaGanchosGrade()
{
    // The initialiser of a local static runs once, so this can be called for each screen without
    // installing the hooks again.
    static const bool instalado = [] {
        DBGrid::setLayoutHooks({.load = CarregaColunasGrade, .request = gradeMouseDown});
        return true;
    }();
    (void)instalado;
}

void aplicaEstiloPlano(QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box is skipped: the combo box has its own frame
        // switched off below.
        if (!qobject_cast<QComboBox*>(edit->parentWidget()))
            edit->setFrame(false);
    }
    for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>())
        memo->setFrameShape(QFrame::NoFrame);
    for (QTextEdit* memo : form->findChildren<QTextEdit*>())
        memo->setFrameShape(QFrame::NoFrame);
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        combo->setFrame(false);
}

// Containers keep their state; the controls inside them are switched.
bool ehConteiner(const QWidget* widget)
{
    // Plain widgets and frames are matched by their exact class. A cast to QFrame would also
    // accept labels, which derive from it, and they would then count as containers and never be
    // switched.
    const QMetaObject* meta = widget->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QToolBar*>(widget) ||
           qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QStackedWidget*>(widget) ||
           qobject_cast<const QSplitter*>(widget) || qobject_cast<const QStatusBar*>(widget) ||
           qobject_cast<const QScrollArea*>(widget);
}

// These are passed over together with their children, so grids and page tabs keep the state they
// have whatever is asked for the rest.
bool ficaComoEsta(const QWidget* widget)
{
    return qobject_cast<const DBGrid*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// The controls of a scroll area sit below its inner widget, so the walk has to start from there
// and not from the area itself.
QWidget* conteudoDe(QWidget* widget)
{
    if (auto* area = qobject_cast<QScrollArea*>(widget))
        return area->widget();
    return widget;
}

void habilitaFilhos(QWidget* container, bool habilitado)
{
    // The list holds direct children only, hence the recursion. Layouts and other non-widgets fail
    // the cast, and windows that merely have this parent are left alone.
    for (QObject* child : conteudoDe(container)->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || ficaComoEsta(widget))
            continue;
        // A container is not disabled itself, because Qt would then disable everything inside it,
        // including the grids that must keep their state.
        if (ehConteiner(widget))
            habilitaFilhos(widget, habilitado);
        else
            widget->setEnabled(habilitado);
    }
}

// One rule of the picture table: how the upper-cased object name is tested, the picture it gives,
// and the glyph count for push buttons and for tool buttons.
struct LinhaImagem {
    enum class Teste { ComecaCom, Contem };
    Teste teste;
    const char* texto;
    const char* imagem;
    int imagensBotao;   // 0: unchanged
    int imagensRapido;  // 0: unchanged; -1: not tested on tool buttons
};

// The first matching row wins: a name beginning with SAIR that contains LOC gets PESQUISA.
constexpr LinhaImagem TabelaImagens[] = {
    {LinhaImagem::Teste::ComecaCom, "INCLUIR", "NOVO", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "SB_CAD", "CADASTRO", 0, -1},
    {LinhaImagem::Teste::ComecaCom, "ALTERAR", "ALTERA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "GRAVAR", "GRAVA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "CANCELAR", "CANCELA", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "PESQUISAR", "PESQUISA", 1, 1},
    {LinhaImagem::Teste::Contem, "LOC", "PESQUISA", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "IMPRIMIR", "IMPRIME", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "CONECTAR", "HOTSYNC", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "EXCLUIR", "EXTORNA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "BUSCAR", "BUSCA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "SAIR", "SAIDA", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "IMPORTAR", "IMPORTA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "PROCURAR", "DISCO", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "EXECUTAR", "EXECUTA", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "BTNPESQ", "ARQUIVO", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "SB_PESQ", "ARQUIVO", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "FIRST", "FIRST", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "BTNLIMPAR", "LIMPAR", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "LAST", "LAST", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "CONFIRMAR", "CONFIRMA", 2, 0},
    {LinhaImagem::Teste::ComecaCom, "SENHA", "SENHA", 1, 1},
    {LinhaImagem::Teste::ComecaCom, "ADICIONA", "ADICIONA", 1, 0},
};

void carregaLogo(QLabel* imagem)
{
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("korvlogo.jpg"));
    QPixmap logo;
    if (QFileInfo::exists(arquivo))
        logo.load(arquivo);
    // The pixmap is null when the file is missing and also when it cannot be read; both cases fall
    // back to the LOGO picture drawn at the label's size. A picture from the file is set without
    // scaling.
    if (logo.isNull())
        logo = korv::ui::buttonIcon(QStringLiteral("LOGO")).pixmap(imagem->size());
    imagem->setPixmap(logo);
}

void carregaImagemBotao(QAbstractButton* botao, bool botaoRapido)
{
    const auto [imagem, quantidade] = ImagemDoBotao(botao->objectName(), botaoRapido);
    if (imagem.isEmpty())
        return;
    botao->setIcon(korv::ui::buttonIcon(imagem));
    botao->setProperty("Glyph", imagem);
    // A count of 0 leaves the button's present NumGlyphs value alone, while the picture is
    // replaced all the same.
    if (quantidade > 0)
        botao->setProperty("NumGlyphs", quantidade);
}

}  // namespace

QMainWindow* JanelaPrincipal()
{
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (janela->objectName() == QLatin1String("FMenuOperacional"))
            return qobject_cast<QMainWindow*>(janela);
    }
    return nullptr;
}

void PosicionaAbaixoDoMenu(QWidget* form)
{
    const QMainWindow* principal = JanelaPrincipal();
    // Only a window not yet visible and not already placed is moved; WA_Moved tells that a
    // position was set before. Without a visible main window there is nothing to align with.
    if (!form->isWindow() || form == principal || form->isVisible() || form->testAttribute(Qt::WA_Moved) || !principal ||
        !principal->isVisible() || !principal->centralWidget())
        return;
    const QPoint canto = principal->centralWidget()->mapToGlobal(QPoint(0, 0));
    const QScreen* tela = principal->screen();
    // The room runs from the corner of the main window's central area to the bottom right of the
    // usable screen. With the corner at (0,120) on a usable area of 1920x1040 starting at (0,0),
    // 1920x920 is left. The intersection also keeps the start on the screen when the main window
    // hangs over its left or top edge.
    const QRect livre = tela ? tela->availableGeometry().intersected(QRect(canto, tela->availableGeometry().bottomRight()))
                             : QRect(canto, QSize(form->width(), form->height()));
    // Taller or wider than the room left would hide its lower part: it takes the room there is.
    const QSize tamanho = form->testAttribute(Qt::WA_Resized) ? form->size()
                                                               : form->sizeHint().expandedTo(form->minimumSize());
    // Each side is cut separately: a 1000x1000 screen in a room of 1920x920 becomes 1000x920. One
    // that fits keeps its size.
    if (tamanho.width() > livre.width() || tamanho.height() > livre.height())
        form->resize(qMin(tamanho.width(), livre.width()), qMin(tamanho.height(), livre.height()));
    form->move(livre.topLeft());
    // One whose fields cannot shrink to that room scrolls in it rather than cover the menu.
    korv::ui::fitInto(form, livre);
}

// The order matters: the look goes first because borders and grid layouts can change the size the
// screen asks for, and the position comes before showing because PosicionaAbaixoDoMenu ignores a
// visible window.
void MostraFormulario(QWidget* form, bool modal)
{
    form->unsetCursor();
    RedirecionaConexaoTarifario(form);
    AplicaEstiloFormulario(form);
    PosicionaAbaixoDoMenu(form);
    korv::ui::showScreen(form, modal);
}

QWidget* AbreFormularioPorNome(const QString& classe, bool modal)
{
    QWidget* form = korv::ui::FormRegistry::create(classe);
    if (!form) {
        MensagemSistema(nullptr, korv::ui::FormRegistry::unavailableMessage(classe),
                        MB_ICONWARNING);
        return nullptr;
    }
    MostraFormulario(form, modal);
    return form;
}

void AplicaEstiloFormulario(QWidget* form)
{
    if (LeIni(QStringLiteral("Flat"), QStringLiteral("Style"), QStringLiteral("N")) == QLatin1String("S")) {
        aplicaEstiloPlano(form);
        return;
    }
    instalaGanchosGrade();
    for (DBGrid* grid : form->findChildren<DBGrid*>()) {
        // This mark is what gradeMouseDown looks for. Grids that exist now are the only ones
        // marked; one added later needs another pass.
        grid->setProperty(PropriedadeGradeMouseDown, true);
        CarregaColunasGrade(*grid);
    }
}

void DefineTratadorGradeMouseDown(std::function<void(DBGrid&)> tratador)
{
    // Installing the hooks here too lets the handler be set before or after the first screen is
    // prepared.
    instalaGanchosGrade();
    tratadorGrade() = std::move(tratador);
}

std::pair<QString, int> ImagemDoBotao(const QString& nome, bool botaoRapido)
{
    const QString upper = nome.toUpper();
    for (const LinhaImagem& linha : TabelaImagens) {
        // Skipping the row lets a later one match: a tool button named SB_CADLOC gets PESQUISA
        // through LOC, while a push button of that name gets CADASTRO.
        if (botaoRapido && linha.imagensRapido < 0)
            continue;
        const QLatin1String texto(linha.texto);
        const bool casa =
            linha.teste == LinhaImagem::Teste::ComecaCom ? upper.startsWith(texto) : upper.contains(texto);
        if (casa)
            return {QLatin1String(linha.imagem), botaoRapido ? linha.imagensRapido : linha.imagensBotao};
    }
    return {};
}

void CarregaImagensFormulario(QWidget* container)
{
    // One known picture stands for the whole set: if it is missing, a single message is shown and
    // no control is touched.
    if (!korv::ui::hasButtonIcon(QStringLiteral("NOVO"))) {
        korv::ui::DialogHost::message(nullptr, {.title = QStringLiteral("Korvelta"),
                                                .text = QStringLiteral("Arquivo de Imagens não encontrado!"),
                                                .icon = QMessageBox::Critical});
        return;
    }
    try {
        for (QLabel* imagem : container->findChildren<QLabel*>()) {
            const QString nome = imagem->objectName().toUpper();
            if (nome.startsWith(QLatin1String("LOGO")))
                carregaLogo(imagem);
            else if (nome.startsWith(QLatin1String("FUNDO")))
                imagem->setPixmap(korv::ui::buttonIcon(QStringLiteral("FUNDOSENHA")).pixmap(imagem->size()));
        }
        for (QPushButton* botao : container->findChildren<QPushButton*>())
            carregaImagemBotao(botao, false);
        for (QToolButton* botao : container->findChildren<QToolButton*>())
            carregaImagemBotao(botao, true);
    } catch (const std::exception&) {
        // A screen works without its pictures.
    }
}

void HabilitaControles(QWidget* container, bool habilitado)
{
    habilitaFilhos(container, habilitado);
}

void LimpaEdits(QWidget* container)
{
    for (QLineEdit* edit : container->findChildren<QLineEdit*>()) {
        // The inner editors of combo and spin boxes are also found as line edits; clearing them
        // would wipe the text of a control that is not a plain edit.
        const bool interno = qobject_cast<QComboBox*>(edit->parentWidget()) ||
                             qobject_cast<QAbstractSpinBox*>(edit->parentWidget());
        if (!interno && !dynamic_cast<korv::ui::DataAware*>(edit) && !qobject_cast<korv::ui::MaskEdit*>(edit))
            edit->clear();
    }
}

void HabilitaEdit(QWidget* edit, bool editavel)
{
    korv::ui::setLockedLook(edit, !editavel);
}

void HabilitaDBEdit(QWidget* edit, bool editavel)
{
    HabilitaEdit(edit, editavel);
}

void HabilitaEditDados(QWidget* edit, bool editavel)
{
    HabilitaEdit(edit, editavel);
}

void HabilitaCombo(QComboBox* combo, bool editavel)
{
    // Changing this creates or removes the combo box's line edit, so it is done before the look is
    // applied.
    combo->setEditable(editavel);
    HabilitaEdit(combo, editavel);
}

void CarregaCombo(QComboBox* combo, korv::db::Dataset& dataset, int coluna, const FiltrosCombo& filtros,
                  bool distinto, const QString& selecionar)
{
    combo->clear();
    if (!dataset.isActive())
        dataset.open();
    {
        // Linked controls are held still while the rows are walked. The dataset ends on its first
        // row, not on the one it had before, and stays open even if it was opened here.
        dataset.disableControls();
        bool brancoIncluido = false;
        for (dataset.first(); !dataset.eof(); dataset.next()) {
            const QString valor = dataset.field(coluna).asString();
            bool aceita = true;
            if (!filtros.empty()) {
                for (const auto& [indice, esperado] : filtros)
                    aceita = aceita && dataset.field(indice.toInt()).asString() == esperado;
            } else if (distinto) {
                // The value is compared, with case, to the items already added, so "SP" and "sp"
                // both stay.
                aceita = combo->findText(valor, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0;
            }
            if (!aceita)
                continue;
            // Blanks are counted apart from `distinto`: with no filters and `distinto` off, the
            // values "", "A", "", "A" give the items "", "A", "A".
            if (valor.isEmpty()) {
                if (brancoIncluido)
                    continue;
                brancoIncluido = true;
            }
            combo->addItem(valor);
        }
        dataset.first();
        dataset.enableControls();
    }
    // A text that is not among the items gives -1 and leaves nothing selected; a blank one keeps
    // whatever index the filling left.
    if (!selecionar.trimmed().isEmpty())
        combo->setCurrentIndex(combo->findText(selecionar, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void PosicionaCombo(QComboBox* combo, const QString& texto, bool parteCodigo)
{
    // The selection is dropped first, so a text that matches no item leaves the combo box without
    // one.
    combo->setCurrentIndex(-1);
    const QString procurado = texto.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        QString chave;
        // By code, "12 - NORTE" has the key "12". An item without " -" keeps an empty key, so only
        // an empty text can select it.
        if (!parteCodigo)
            chave = item.toUpper();
        else if (const qsizetype traco = item.indexOf(QLatin1String(" -")); traco >= 0)
            chave = item.left(traco);
        if (chave == procurado) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void AutoCompletaCombo(QComboBox* combo, QChar& key)
{
    // Tab, Enter and any key on a combo box without an editor return unchanged, so the control
    // handles them itself.
    if (key == QLatin1Char('\t') || key == QLatin1Char('\r') || !combo->lineEdit())
        return;
    if (key >= QLatin1Char('a') && key <= QLatin1Char('z'))
        key = key.toUpper();
    QLineEdit* edit = combo->lineEdit();
    const QString texto = edit->text();
    const bool temSelecao = edit->hasSelectedText();
    // A selection is normally the completed tail, so what was typed ends where it starts; the new
    // key replaces the selected part.
    const int inicio = temSelecao ? edit->selectionStart() : edit->cursorPosition();
    const int fimSelecao = temSelecao ? inicio + int(edit->selectedText().size()) : inicio;
    const bool apaga = key == QLatin1Char('\b');

    QString novo;
    if (apaga && temSelecao)
        novo = texto.left(inicio) + texto.mid(fimSelecao, 255);
    else if (apaga)
        novo = texto.left(std::max(inicio - 1, 0)) + texto.mid(inicio, 255);
    else
        novo = texto.left(inicio) + key + texto.mid(fimSelecao, 255);
    // Returning before the key is consumed leaves the erasing of the last character to the
    // control.
    if (novo.isEmpty())
        return;

    // This is where the typed part ends after the key. Backspace steps back even over a selection:
    // with "SANTOS" shown and "NTOS" selected, the search text is "SA" but the position becomes 1,
    // so "ANTOS" ends up selected.
    int posicao = inicio;
    if (apaga && posicao > 0)
        --posicao;
    else if (!apaga)
        ++posicao;
    key = QChar();
    // Only erasing gets here: in the same example the next backspace reaches position 0 and
    // empties the edit instead of completing "S" again.
    if (posicao == 0) {
        edit->clear();
        return;
    }
    int indice = -1;
    for (int i = 0; i < combo->count() && indice < 0; ++i) {
        // The first item in list order wins, compared with case. As a to z were raised to
        // capitals, a typed letter does not match a small one in an item.
        if (combo->itemText(i).startsWith(novo, Qt::CaseSensitive))
            indice = i;
    }
    if (indice >= 0) {
        combo->setCurrentIndex(indice);
        edit->setText(combo->itemText(indice));
    } else {
        edit->setText(novo);
    }
    edit->setCursorPosition(int(edit->text().size()));
    // The selection runs from the end back to the typed part, so typing "A" after "S" with the
    // item SANTOS leaves "NTOS" selected for the next key to replace.
    edit->cursorBackward(true, int(edit->text().size()) - posicao);
}

void OrdenaDataSet(korv::db::Dataset& dataset, const QString& campo, bool ascendente)
{
    dataset.disableControls();
    try {
        dataset.setSort(campo + (ascendente ? QLatin1String(" ASC") : QLatin1String(" DESC")));
    } catch (...) {
        // A failed sort must not leave the linked controls disabled, so they are enabled again
        // before the error goes on.
        dataset.enableControls();
        throw;
    }
    dataset.enableControls();
}

int IndiceColunaGrid(const DBGrid& grid, const QString& campo)
{
    // An error while the columns are read is treated as a field not found and does not reach the
    // caller.
    try {
        for (int i = 0; i < grid.columnCountShown(); ++i) {
            const QString nome = grid.column(i).fieldName;
            if (nome.isEmpty())
                return -1;
            if (nome == campo)
                return i;
        }
    } catch (...) {
    }
    return -1;
}
