/*
 * Runs the quick search of a dispatch note: the user gives a company group, then a number, and the
 * database confirms both. Leaving the group checks it and loads its prefixes. Leaving the number,
 * pressing Enter in it or clicking Pesquisar combines it with the selected prefix and looks it up.
 * A hit fills the shared RetornoPesquisa registers, saves both fields on the workstation and
 * accepts the dialog. The flag m_fechando keeps the focus changes of closing from starting these
 * checks again.
 */
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/UPrefixoND.h"

#include <QGridLayout>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <limits>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Dataset.h"

namespace {

// Serves both as window title and as the ini section of the remembered values, so changing it also
// drops what workstations have saved.
const QString kSecaoPesquisaRapida = QStringLiteral("Pesquisa");
// Applies to keystrokes only; text set by code, such as the number the database returns, is not
// cut.
constexpr int kDigitosPesquisaRapida = 10;

}  // namespace

TFPesqRapidaNotaDespacho::TFPesqRapidaNotaDespacho(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    montaTela();
    setKeyPreview(true);
    // The registers are shared with other lookups. Emptying them here means that closing with
    // Escape before any search reports no note.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
}

void TFPesqRapidaNotaDespacho::montaTela()
{
    setObjectName(QStringLiteral("TFPesqRapidaNotaDespacho"));
    setWindowTitle(kSecaoPesquisaRapida);
    auto* grade = new QGridLayout(this);
    Edt_Grupo = new QLineEdit(this);
    Edt_Grupo->setObjectName(QStringLiteral("Edt_Grupo"));
    btnPesq = new QToolButton(this);
    btnPesq->setObjectName(QStringLiteral("btnPesq"));
    btnPesq->setText(QStringLiteral("..."));
    Lbl_ND1 = new QLabel(QStringLiteral("Nº ND"), this);
    Edt_ND1 = new QLineEdit(this);
    Edt_ND1->setObjectName(QStringLiteral("Edt_ND1"));
    auto* barra = new QToolBar(this);
    Pesquisar = new QPushButton(QStringLiteral("&Pesquisar"), barra);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    barra->addWidget(Pesquisar);
    cbPrefixo = new QComboBox(this);
    cbPrefixo->setObjectName(QStringLiteral("cbPrefixo"));
    grade->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    grade->addWidget(Edt_Grupo, 0, 1);
    grade->addWidget(btnPesq, 0, 2);
    grade->addWidget(Lbl_ND1, 1, 0);
    grade->addWidget(Edt_ND1, 1, 1);
    grade->addWidget(barra, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Origem / Prefixo"), this), 2, 0);
    grade->addWidget(cbPrefixo, 2, 1, 1, 2);
    // The number stays closed until the group has text; Edt_GrupoChange opens it.
    Edt_ND1->setEnabled(false);
    Lbl_ND1->setEnabled(false);
    // Enter belongs to the edits (the group moves on to the number, the number searches): no
    // button takes it to close the dialog with a field still empty. Tab goes from the group
    // straight to the number.
    Pesquisar->setAutoDefault(false);
    Pesquisar->setDefault(false);
    btnPesq->setFocusPolicy(Qt::NoFocus);
    connect(Edt_Grupo, &QLineEdit::returnPressed, this, [this] {
        if (Edt_ND1->isEnabled())
            Edt_ND1->setFocus();
    });

    // textChanged also fires on setText, so a remembered group or one picked in the lookup enables
    // the number just as typing does.
    connect(Edt_Grupo, &QLineEdit::textChanged, this, [this] { Edt_GrupoChange(); });
    connect(Edt_Grupo, &QLineEdit::editingFinished, this, [this] { Edt_GrupoExit(); });
    connect(btnPesq, &QToolButton::clicked, this, [this] { SB_PesqGrupoClick(); });
    // editingFinished comes with Enter as well as with loss of focus, so a number that is found
    // closes the dialog without a click on Pesquisar.
    connect(Edt_ND1, &QLineEdit::editingFinished, this, [this] { Edt_ND1Exit(); });
    connect(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });
}

void TFPesqRapidaNotaDespacho::showEvent(QShowEvent* event)
{
    // done() left the flag set; without this reset a dialog shown a second time would ignore both
    // exit handlers.
    m_fechando = false;
    korv::ui::DialogForm::showEvent(event);
    // Always at one place: centred over the screen that asks, else over the desktop.
    const QWidget* dono = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = dono ? dono->frameGeometry()
                            : (screen() ? screen()->availableGeometry() : QRect(QPoint(), size()));
    // The centre of the area less half the dialog's size gives the top left corner: with the
    // centre at x = 960 and a width of 400, the left edge lands at 760.
    move(area.center() - QPoint(width() / 2, height() / 2));
    setTopMost();
    CarregaImagensFormulario(this);
    Edt_Grupo->setText(LeIni(kSecaoPesquisaRapida, QStringLiteral("Edt_Grupo")));
    Edt_ND1->setText(LeIni(kSecaoPesquisaRapida, QStringLiteral("Edt_ND1")));
}

// Only digits, Backspace and Enter; nothing more once an edit holds 10 characters. Escape is
// no typing: it always reaches the dialog, which closes with nothing chosen (the dialog has no
// close button of its own).
void TFPesqRapidaNotaDespacho::previewKeyPress(QChar& key)
{
    const auto* edit = qobject_cast<const QLineEdit*>(focusWidget());
    if ((edit != Edt_Grupo && edit != Edt_ND1) || key == QChar(27))
        return;
    const bool controle = key == QChar(8) || key == QChar(13);
    // isDigit() also accepts digits of other scripts, such as U+0663, hence the extra test against
    // '9'. A null key is how this hook refuses the character.
    if (edit->text().size() >= kDigitosPesquisaRapida || (!key.isDigit() && !controle) ||
        (key.isDigit() && key.unicode() > '9'))
        key = QChar();
}

// Closing hides the dialog and takes the focus from its edits: that is no leaving of them. A
// cancel would otherwise check the group typed or search the number typed, and choose the note
// it found.
void TFPesqRapidaNotaDespacho::done(int resultado)
{
    m_fechando = true;
    korv::ui::DialogForm::done(resultado);
}

void TFPesqRapidaNotaDespacho::Edt_GrupoChange()
{
    const bool comGrupo = !Edt_Grupo->text().isEmpty();
    Edt_ND1->setEnabled(comGrupo);
    Lbl_ND1->setEnabled(comGrupo);
}

void TFPesqRapidaNotaDespacho::Edt_GrupoExit()
{
    if (m_fechando || Edt_Grupo->text().trimmed().isEmpty())
        return;
    // The text goes as an integer, so leading zeros do not matter: "007" asks for group 7. Only
    // the exact answer "NÃO" rejects the group.
    const QString existe = ConsultaValor(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:codigo)"),
                                         {Edt_Grupo->text().trimmed().toInt()})
                               .toString();
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_ICONWARNING);
        // Clearing the text also disables the number through Edt_GrupoChange, so no search can
        // start for the rejected group.
        Edt_Grupo->clear();
        Edt_Grupo->setFocus();
        return;
    }
    carregaPrefixos();
}

void TFPesqRapidaNotaDespacho::carregaPrefixos()
{
    cbPrefixo->clear();
    korv::db::Dataset prefixos(FDMDataBase->ADODatabase,
                               QStringLiteral("select cd_prefixo, id_prefixo from dbo.stored_define_prefixo(0, :grupo)"));
    prefixos.setParamValues({Edt_Grupo->text().trimmed().toInt()});
    prefixos.open();
    // A group without prefixes leaves the combo empty, and Edt_ND1Exit relies on that count of 0
    // to choose how it reports a miss.
    if (prefixos.isEmpty())
        return;
    // The id 0 at the end stands for no prefix: numeroPesquisado then searches the number as
    // typed. Being first, it is also the default selection.
    cbPrefixo->addItem(QStringLiteral("Nenhum - 0"));
    for (prefixos.first(); !prefixos.eof(); prefixos.next())
        cbPrefixo->addItem(prefixos.field(0).asString() + QStringLiteral(" - ") + prefixos.field(1).asString());
    cbPrefixo->setCurrentIndex(0);
}

void TFPesqRapidaNotaDespacho::SB_PesqGrupoClick()
{
    // Emptied before the lookup so that a cancel yields an empty group instead of an old result,
    // and again afterwards so that the group's values are not taken for this dialog's own answer.
    LimpaRetornoPesquisa(1, 3);
    AbreFormularioPorNome(QStringLiteral("TFPesqSimplesGrupoEmpresa"), true);
    Edt_Grupo->setText(RetornoPesquisa1);
    LimpaRetornoPesquisa(1, 3);
    const bool comGrupo = !Edt_Grupo->text().isEmpty();
    // setText does not emit editingFinished, so Edt_GrupoExit does not run for the picked group
    // and the prefixes are loaded here.
    if (comGrupo)
        carregaPrefixos();
    (comGrupo ? Edt_ND1 : Edt_Grupo)->setFocus();
}

qint64 TFPesqRapidaNotaDespacho::numeroPesquisado(qint64 digitado) const
{
    // An empty combo has index -1 and counts as prefix 0, which returns the typed number
    // unchanged.
    const int prefixo = cbPrefixo->currentIndex() < 0 ? 0 : IdPrefixoDoTexto(cbPrefixo->currentText());
    return prefixo == 0 ? digitado : NumeroPrefixadoND(prefixo, digitado);
}

void TFPesqRapidaNotaDespacho::Edt_ND1Exit()
{
    if (m_fechando)
        return;
    Edt_ND1->setText(Edt_ND1->text().trimmed());
    if (Edt_ND1->text().isEmpty())
        return;
    const qint64 numero = numeroPesquisado(Edt_ND1->text().toLongLong());
    korv::db::Dataset achada(FDMDataBase->ADODatabase,
                             QStringLiteral("select retorna, numero_nd from dbo.stored_fk_nota_despacho(:grupo, :numero)"));
    // The query takes an int, while ten typed digits can exceed it: 9999999999 is above
    // 2147483647, so it is not sent and is treated as not found.
    const bool cabe = numero <= std::numeric_limits<int>::max();
    if (cabe) {
        achada.setParamValues({Edt_Grupo->text().trimmed().toInt(), int(numero)});
        achada.open();
    }
    // The order of the tests matters: when the number does not fit, the dataset was never opened
    // and its field must not be read.
    if (!cabe || achada.field(0).asString() != QLatin1String("SIM")) {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
        // With prefixes loaded a miss is silent and the number stays, so another prefix can be
        // selected and Pesquisar clicked again. Without them the user is told and the field is
        // emptied.
        if (cbPrefixo->count() == 0) {
            MensagemTitulo(this, QStringLiteral("Nota de Despacho não localizada."), QStringLiteral("ATENÇÃO"),
                           MB_ICONINFORMATION);
            Edt_ND1->clear();
            Edt_ND1->setFocus();
        }
        return;
    }
    // The number returned by the database replaces the typed one, and it is this number that
    // reaches the register and the ini file.
    Edt_ND1->setText(achada.field(1).asString());
    RetornoPesquisa1 = Edt_Grupo->text().trimmed();
    RetornoPesquisa2 = Edt_ND1->text();
    GravaIni(kSecaoPesquisaRapida, QStringLiteral("Edt_Grupo"), Edt_Grupo->text());
    GravaIni(kSecaoPesquisaRapida, QStringLiteral("Edt_ND1"), Edt_ND1->text());
    // Comes last because it closes the dialog: the caller reads the registers after that.
    accept();
}

// Searches when both fields are filled; with either one empty the button acts as a cancel,
// emptying the registers and rejecting.
void TFPesqRapidaNotaDespacho::PesquisarClick()
{
    if (!Edt_ND1->text().trimmed().isEmpty() && !Edt_Grupo->text().trimmed().isEmpty()) {
        Edt_ND1Exit();
        return;
    }
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    reject();
}
