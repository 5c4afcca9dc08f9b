/*
 * Turns a dispatch note into a courtesy or cancels that courtesy, leaving the rules to m_cortesia.
 * Leaving the note number runs Edt_Numero_NDExit, whose verdict enables either Bit1 or Bit2; a
 * change of group or a key pressed in the number withdraws it through reinicia. After either
 * action the number is cleared for the next note. PreparaCortesiaND runs the same check for a
 * caller that already knows the note, and the window then closes after the change. The reason last
 * submitted goes out in RetornoPesquisa4 on closing.
 */
#include "billing/tela/UCortesiaND.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

TFCortesiaND::TFCortesiaND(QWidget* parent)
    : korv::ui::Form(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_cortesia(std::make_unique<TCortesiaND>(*FDMDataBase->ADODatabase))
{
    setObjectName(QStringLiteral("FCortesiaND"));
    setWindowTitle(QStringLiteral("Cortesia ND"));
    // Gives m_cortesia a way to show its warnings over this window without knowing about widgets.
    m_cortesia->aviso = [this](const QString& texto) { MensagemSistema(this, texto, MB_ICONWARNING); };
    auto* grade = new QGridLayout(this);
    auto edit = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        return e;
    };
    Edt_Empresa = edit(QStringLiteral("Edt_Empresa"));
    Edt_Empresa->setText(QString::number(GrupoEmpresaLogado));
    SB_PesqGrupoEmpresa = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqGrupoEmpresa"), QStringLiteral("Pesquisa de Grupo Empresa"));
    Edt_Numero_ND = edit(QStringLiteral("Edt_Numero_ND"));
    Edt_Data = edit(QStringLiteral("Edt_Data"));
    Edt_Data->setReadOnly(true);
    Edt_Data->setMinimumWidth(Edt_Data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 12);
    Edt_Obs = edit(QStringLiteral("Edt_Obs"));
    Edt_Obs->setMaxLength(60);
    Lbl_Numero_ND = new QLabel(QStringLiteral("ND"), this);
    Lbl_Obs = new QLabel(QStringLiteral("Motivo da Cortesia"), this);
    grade->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    grade->addWidget(Edt_Empresa, 1, 0);
    grade->addWidget(SB_PesqGrupoEmpresa, 1, 1);
    grade->addWidget(Lbl_Numero_ND, 0, 2);
    grade->addWidget(Edt_Numero_ND, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 3);
    grade->addWidget(Edt_Data, 1, 3);
    grade->addWidget(Lbl_Obs, 2, 0, 1, 4);
    grade->addWidget(Edt_Obs, 3, 0, 1, 4);
    auto botao = [this](const QString& nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(nome);
        return b;
    };
    Bit1 = botao(QStringLiteral("Bit1"), QStringLiteral("Transformar em Cortesia"));
    Bit2 = botao(QStringLiteral("Bit2"), QStringLiteral("Cancelar a Cortesia"));
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("Sair"));
    grade->addWidget(Bit1, 4, 0, 1, 2);
    grade->addWidget(Bit2, 4, 2);
    grade->addWidget(Sair, 4, 3);

    AoClicar(SB_PesqGrupoEmpresa, this, [this] { SB_PesqGrupoEmpresaClick(); });
    connect(Edt_Empresa, &QLineEdit::textEdited, this, [this] { Edt_EmpresaChange(); });
    AoSair(Edt_Empresa, this, [this] { Edt_EmpresaExit(); });
    AoSair(Edt_Numero_ND, this, [this] { Edt_Numero_NDExit(); });
    Edt_Numero_ND->installEventFilter(this);
    AoClicar(Bit1, this, [this] { Bit1Click(); });
    AoClicar(Bit2, this, [this] { Bit2Click(); });
    AoClicar(Sair, this, [this] { close(); });
    reinicia();
}

// The edits go before the courtesy they check: the focus leaving the ND while the window is
// destroyed must not check it against a courtesy already gone.
TFCortesiaND::~TFCortesiaND()
{
    // m_cortesia is destroyed after this body but before the QWidget base, which would otherwise
    // delete the children last.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TFCortesiaND::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // Subtracting half the window from the screen's centre gives the top left corner: a 400 x 200
    // window on a 1920 x 1040 area has centres (199, 99) and (959, 519), so it moves to (760,
    // 420).
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

void TFCortesiaND::reinicia()
{
    // The state before a check: both actions off and the reason locked, so neither can run on a
    // note that has not been verified.
    Bit1->setEnabled(false);
    Bit2->setEnabled(false);
    Edt_Data->clear();
    Edt_Obs->clear();
    Edt_Obs->setEnabled(false);
    Lbl_Obs->setEnabled(false);
}

void TFCortesiaND::limpaND()
{
    Edt_Numero_ND->clear();
    Edt_Numero_ND->setFocus();
    reinicia();
}

bool TFCortesiaND::eventFilter(QObject* objeto, QEvent* evento)
{
    // Every key typed in the ND asks for the check again.
    if (objeto == Edt_Numero_ND && evento->type() == QEvent::KeyPress)
        reinicia();
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFCortesiaND::SB_PesqGrupoEmpresaClick()
{
    korv::ui::BusyCursor ampulheta;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    // A lookup closed without a choice keeps the group already typed, but the note number is
    // cleared in both cases.
    if (!codigo.isEmpty())
        Edt_Empresa->setText(codigo);
    reinicia();
    Edt_Numero_ND->clear();
    Edt_EmpresaChange();
}

// Connected to textEdited, which setText does not emit, so code that fills in the group calls this
// itself.
void TFCortesiaND::Edt_EmpresaChange()
{
    reinicia();
    const bool grupo = !Edt_Empresa->text().trimmed().isEmpty();
    if (!grupo)
        Edt_Numero_ND->clear();
    Edt_Numero_ND->setEnabled(grupo);
    Lbl_Numero_ND->setEnabled(grupo);
}

void TFCortesiaND::Edt_EmpresaExit()
{
    // An empty group is let through, so the user can leave the field; one that GrupoExiste rejects
    // is cleared and takes the focus back.
    if (Edt_Empresa->text().trimmed().isEmpty() || m_cortesia->GrupoExiste(Edt_Empresa->text()))
        return;
    Edt_Empresa->clear();
    Edt_Empresa->setFocus();
    reinicia();
    Edt_Numero_ND->clear();
}

bool TFCortesiaND::Edt_Numero_NDExit()
{
    reinicia();
    bool okGrupo = false, okNd = false;
    const int grupo = Edt_Empresa->text().trimmed().toInt(&okGrupo);
    const int nd = Edt_Numero_ND->text().trimmed().toInt(&okNd);
    // Tested before the conversion results because an empty text also fails toInt, and a field
    // left blank should raise no warning. A text such as 12a passes here and is refused below.
    if (Edt_Empresa->text().trimmed().isEmpty() || Edt_Numero_ND->text().trimmed().isEmpty())
        return true;
    if (!okGrupo || !okNd) {
        MensagemSistema(this, QStringLiteral("Nota de Despacho Nº. ") + Edt_Numero_ND->text().trimmed() + QStringLiteral(" não Existe."),
                        MB_ICONWARNING);
        limpaND();
        return false;
    }
    switch (m_cortesia->Verifica(grupo, nd)) {
    case TCortesiaND::Situacao::Recusada:
        limpaND();
        return false;
    case TCortesiaND::Situacao::Elegivel:
        Bit1->setEnabled(true);
        Bit2->setEnabled(false);
        // The workstation's clock, for display only: Transforma receives the group, the note and
        // the reason, not this date.
        Edt_Data->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        Edt_Obs->clear();
        Edt_Obs->setEnabled(true);
        Lbl_Obs->setEnabled(true);
        return true;
    case TCortesiaND::Situacao::Cortesia:
        Bit2->setEnabled(true);
        Bit1->setEnabled(false);
        Edt_Obs->setEnabled(false);
        // Motivo and Data are read after Verifica, for the note it has just found to be a
        // courtesy.
        Edt_Obs->setText(m_cortesia->Motivo);
        Edt_Data->setText(m_cortesia->Data);
        return true;
    }
    return true;
}

bool TFCortesiaND::PreparaCortesiaND(int grupo, int nd, const QString& motivo)
{
    // Follows the path of a user typing: group, enabling of the number, number, check. The reason
    // comes last because the check clears Edt_Obs.
    Edt_Empresa->setText(QString::number(grupo));
    Edt_EmpresaChange();
    Edt_Numero_ND->setText(QString::number(nd));
    if (!Edt_Numero_NDExit())
        return false;
    Edt_Obs->setText(motivo);
    m_daTelaNaoFaturadas = true;
    return true;
}

void TFCortesiaND::Bit1Click()
{
    // A reason of blanks alone is refused, but an accepted one is passed on with its outer spaces.
    const QString motivo = Edt_Obs->text();
    if (motivo.trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preenchimento Obrigatório do Campo Motivo."), MB_ICONWARNING);
        Edt_Obs->setFocus();
        return;
    }
    // Kept in a member because limpaND empties Edt_Obs before closeEvent needs the text.
    m_motivoGuardado = motivo;
    ExecutaAcao(this, [this, motivo] {
        m_cortesia->Transforma(Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toInt(), motivo);
        // Clearing the number also makes a later exit from that field return at once instead of
        // checking the note again.
        limpaND();
        if (m_daTelaNaoFaturadas)
            close();
        else
            MensagemSistema(this, QStringLiteral("Transformação para Cortesia Atualizada."), MB_ICONINFORMATION);
    });
}

void TFCortesiaND::Bit2Click()
{
    ExecutaAcao(this, [this] {
        m_cortesia->Cancela(Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toInt());
        limpaND();
        MensagemSistema(this, QStringLiteral("Cancelamento da Cortesia Atualizada."), MB_ICONINFORMATION);
    });
}

void TFCortesiaND::closeEvent(QCloseEvent* evento)
{
    // Set before the base handles the event, so the caller finds the reason once the window has
    // closed.
    RetornoPesquisa4 = m_motivoGuardado;
    korv::ui::Form::closeEvent(evento);
}
