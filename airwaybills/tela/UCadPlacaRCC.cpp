/*
 * Asks for the driver's CPF and the vehicle plate in a modal dialog and hands both back to the
 * caller. Leaving the CPF edit looks the driver up and fills name and plate; an unregistered CPF
 * leads to the driver search, whose choice goes through the same check again. The OK button copies
 * the edits into the global registers RetornoPesquisa9 and RetornoPesquisa10, and
 * PedePlacaManifesto, which empties them beforehand, reads them after an accepted close.
 */
#include "airwaybills/tela/UCadPlacaRCC.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "airwaybills/modelo/UMotoristaAWB.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogHost.h"

TFCadPlacaRCC::TFCadPlacaRCC(QWidget* owner) : korv::ui::DialogForm(owner)
{
    montaTela();
}

void TFCadPlacaRCC::montaTela()
{
    setObjectName(QStringLiteral("FCadPlacaRCC"));
    setWindowTitle(QStringLiteral("Placa Manifesto"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Manifesto"), this);
    auto* grade = new QGridLayout(grupo);
    // The maximum length also cuts text set by code, so a search result longer than the limit is
    // truncated.
    const auto edit = [&](const char* nome, int largura) {
        auto* e = new QLineEdit(grupo);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(largura);
        return e;
    };
    const auto pesquisa = [&](const char* nome) {
        auto* b = new QPushButton(QStringLiteral("..."), grupo);
        b->setObjectName(QLatin1String(nome));
        b->setFixedWidth(24);
        return b;
    };
    Edt_Cpfmotorista = edit("Edt_Cpfmotorista", 11);
    EdtMotorista = edit("EdtMotorista", 40);
    EdtMotorista->setReadOnly(true);
    EdtMotorista->setFocusPolicy(Qt::NoFocus);
    EdtPlaca = edit("EdtPlaca", 7);
    btnPesqMot = pesquisa("btnPesqMot");
    btnPesqPlaca = pesquisa("btnPesqPlaca");
    grade->addWidget(new QLabel(QStringLiteral("[ CPF Motorista ]"), grupo), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Nome do Motorista"), grupo), 0, 2);
    grade->addWidget(Edt_Cpfmotorista, 1, 0);
    grade->addWidget(btnPesqMot, 1, 1);
    grade->addWidget(EdtMotorista, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Placa Veículo"), grupo), 2, 0);
    grade->addWidget(EdtPlaca, 3, 0);
    grade->addWidget(btnPesqPlaca, 3, 1);
    layout->addWidget(grupo);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Edt_Cpfmotorista, &QLineEdit::editingFinished, this, [this] { Edt_CpfmotoristaExit(); });
    connect(btnPesqMot, &QPushButton::clicked, this, [this] { btnPesqMotClick(); });
    connect(btnPesqPlaca, &QPushButton::clicked, this, [this] { btnPesqPlacaClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Runs on the edit's editingFinished, after a driver search and again from OK. An empty CPF only
// clears the name; a registered one brings the name and replaces whatever plate was there.
void TFCadPlacaRCC::Edt_CpfmotoristaExit()
{
    const QString cpf = Edt_Cpfmotorista->text().trimmed();
    if (cpf == m_cpfVerificado)
        return;
    // Stored before the search or a message can open: either takes the focus from the edit, which
    // may fire editingFinished again, and that second call must find the CPF already handled.
    m_cpfVerificado = cpf;
    EdtMotorista->clear();
    if (cpf.isEmpty())
        return;
    const MotoristaAWB motorista = LeMotoristaAWB(*FDMDataBase->ADODatabase, cpf);
    if (!motorista.cadastrado) {
        btnPesqMotClick();
        return;
    }
    EdtMotorista->setText(motorista.nome);
    EdtPlaca->setText(motorista.placa);
    // An expired release is only a warning: the driver may still be used.
    if (motorista.seguroVencido(QDateTime::currentDateTime()))
        MensagemSistema(this, kSeguroVencidoAWB, MB_ICONWARNING);
}

void TFCadPlacaRCC::btnPesqMotClick()
{
    // Setting the text by code does not emit editingFinished, so the exit is called by hand to
    // look up the chosen driver.
    Edt_Cpfmotorista->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista")).trimmed());
    Edt_CpfmotoristaExit();
}

void TFCadPlacaRCC::btnPesqPlacaClick()
{
    EdtPlaca->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesVeiculo")).trimmed());
}

void TFCadPlacaRCC::Button1Click()
{
    // Makes sure the CPF in the edit has been looked up before it is read; when it was already
    // checked, this returns at once.
    Edt_CpfmotoristaExit();
    RetornoPesquisa9 = EdtPlaca->text().trimmed().toUpper();
    RetornoPesquisa10 = Edt_Cpfmotorista->text().trimmed();
    if (RetornoPesquisa9.isEmpty() || RetornoPesquisa10.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Necessário informar placa e CPF do motorista!"), MB_ICONWARNING);
        return;
    }
    accept();
}

std::optional<std::pair<QString, QString>> PedePlacaManifesto(QWidget* dono)
{
    // The registers are shared by the lookups, so values left by an earlier search are emptied
    // first.
    LimpaRetornoPesquisa(9, 10);
    TFCadPlacaRCC dialogo(dono);
    if (korv::ui::DialogHost::exec(dialogo) != QDialog::Accepted)
        return std::nullopt;
    return std::pair{RetornoPesquisa9, RetornoPesquisa10};
}
