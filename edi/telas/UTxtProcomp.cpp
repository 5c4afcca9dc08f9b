/*
 * Collects an invoice range, a company group and optional route data, then has TArquivoTxtProcomp
 * write and send the file. The constructor builds the widgets before it connects them, and posts a
 * start message that event() turns into a reminder. Invoice numbers reach the two fields by
 * typing, which is checked on leaving the field, or from the search screen. Btn_EnviarClick copies
 * the fields into one request, runs it to the end on the screen's own thread and keeps the outcome
 * in m_resultado, from which every closing message is chosen.
 */
#include "edi/telas/UTxtProcomp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/StartMessage.h"

TFTxtProcomp::TFTxtProcomp(QWidget* parent) : korv::ui::DialogForm(parent)
{
    // Must come first: the connections below and CheckBox1Click use widgets that exist only after
    // this call.
    montaTela();
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
    AoClicar(Btn_Sair, this, [this] { close(); });
    AoClicar(CheckBox1, this, [this] { CheckBox1Click(); });
    AoClicar(SB_PesqFatura1, this, [this] { pesquisaFatura(Edt_Fatura1); });
    AoClicar(SB_PesqFatura2, this, [this] { pesquisaFatura(Edt_Fatura2); });
    AoClicar(SB_PesqGrupoEmp, this, [this] {
        const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
        // An empty answer keeps the group already shown, so the read-only field does not lose its
        // value.
        if (!grupo.isEmpty())
            EdtGrupo->setText(grupo);
    });
    AoSair(Edt_Fatura1, this, [this] { Edt_FaturaExit(Edt_Fatura1); });
    AoSair(Edt_Fatura2, this, [this] { Edt_FaturaExit(Edt_Fatura2); });
    // The check box starts unticked, so this first call disables the route fields; without it they
    // would stay enabled until the first click.
    CheckBox1Click();
    // Posted rather than shown here, so the reminder waits for the event loop instead of holding
    // up the constructor.
    korv::ui::postStartMessage(this);
}

// The reminder once the screen runs.
bool TFTxtProcomp::event(QEvent* evento)
{
    // Everything except the start message goes to the base class, which the dialog needs for its
    // normal event handling.
    if (!korv::ui::StartMessageEvent::isStartMessage(evento))
        return korv::ui::DialogForm::event(evento);
    MensagemSistema(this,
                    QString::fromUtf8("Antes de enviar o arquivo, verifique se você está logado à Internet."),
                    MB_OK | MB_ICONINFORMATION);
    return true;
}

// Creates the widgets and the layout, and fills m_origemDestino, the list that CheckBox1Click
// walks. No signal is connected here.
void TFTxtProcomp::montaTela()
{
    setObjectName(QStringLiteral("FTxtProcomp"));
    setWindowTitle(QStringLiteral("Txt Procomp"));
    const auto edit = [this](const char* nome, const QString& texto = {}) {
        auto* e = new QLineEdit(texto, this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    const auto botao = [this](const char* nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QStringLiteral("..."));
        return b;
    };
    const auto comBotao = [](QWidget* campo, QWidget* pesquisa) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(campo);
        linha->addWidget(pesquisa);
        return linha;
    };
    Edt_Fatura1 = edit("Edt_Fatura1");
    Edt_Fatura2 = edit("Edt_Fatura2");
    SB_PesqFatura1 = botao("SB_PesqFatura1");
    SB_PesqFatura2 = botao("SB_PesqFatura2");
    EdtGrupo = edit("EdtGrupo", QStringLiteral("1"));
    // The group can change only through the search button, so later conversions to a number get
    // either the initial 1 or a code the search returned.
    EdtGrupo->setReadOnly(true);
    SB_PesqGrupoEmp = botao("SB_PesqGrupoEmp");
    for (QLineEdit* obrigatorio : {Edt_Fatura1, Edt_Fatura2, EdtGrupo})
        obrigatorio->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Fatura inicial:"), comBotao(Edt_Fatura1, SB_PesqFatura1));
    campos->addRow(QStringLiteral("Fatura final:"), comBotao(Edt_Fatura2, SB_PesqFatura2));
    campos->addRow(QStringLiteral("Grupo:"), comBotao(EdtGrupo, SB_PesqGrupoEmp));
    CheckBox1 = new QCheckBox(QString::fromUtf8("Fatura(s) de Serviços"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    campos->addRow(QString(), CheckBox1);
    Edt_Origem = edit("Edt_Origem", QStringLiteral("SAO PAULO"));
    Edt_Uf_Origem = edit("Edt_Uf_Origem", QStringLiteral("SP"));
    Edt_Destino = edit("Edt_Destino", QStringLiteral("SAO PAULO"));
    Edt_Uf_Destino = edit("Edt_Uf_Destino", QStringLiteral("SP"));
    for (QLineEdit* uf : {Edt_Uf_Origem, Edt_Uf_Destino})
        uf->setMaxLength(2);
    // Each label is added to m_origemDestino as it is made, so captions are enabled and disabled
    // together with their fields.
    const auto rotulo = [this](const QString& texto) {
        auto* l = new QLabel(texto, this);
        m_origemDestino << l;
        return l;
    };
    campos->addRow(rotulo(QStringLiteral("Origem:")), Edt_Origem);
    campos->addRow(rotulo(QStringLiteral("UF Origem:")), Edt_Uf_Origem);
    campos->addRow(rotulo(QStringLiteral("Destino:")), Edt_Destino);
    campos->addRow(rotulo(QStringLiteral("UF Destino:")), Edt_Uf_Destino);
    m_origemDestino << Edt_Origem << Edt_Uf_Origem << Edt_Destino << Edt_Uf_Destino;
    Btn_Enviar = new QPushButton(QStringLiteral("&Enviar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    // In a dialog, Enter in a line edit presses an auto-default button; with this off on both
    // buttons, Enter in an invoice field cannot start a send.
    Btn_Enviar->setAutoDefault(false);
    Btn_Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Btn_Sair->setObjectName(QStringLiteral("Btn_Sair"));
    Btn_Sair->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Btn_Enviar);
    botoes->addWidget(Btn_Sair);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    layout->addWidget(StatusBar1);
    resize(420, 320);
}

void TFTxtProcomp::CheckBox1Click()
{
    for (QWidget* campo : m_origemDestino)
        campo->setEnabled(CheckBox1->isChecked());
}

// Puts the invoice chosen in the search screen into the given field, trimmed. A blank answer
// leaves the typed number as it was.
void TFTxtProcomp::pesquisaFatura(QLineEdit* edit)
{
    const QString fatura = AbrePesquisa(QStringLiteral("TFPesqComplexaFatura"));
    if (!fatura.trimmed().isEmpty())
        edit->setText(fatura.trimmed());
}

void TFTxtProcomp::Edt_FaturaExit(QLineEdit* edit)
{
    // An empty field passes, so the user can move through the form without filling it in.
    if (edit->text().trimmed().isEmpty())
        return;
    bool numero = false;
    // The flag separates a real number from the 0 that toInt returns on failure. "12a" and
    // "2147483648", one above the largest int, both fail and are refused below without a query.
    const int fatura = edit->text().trimmed().toInt(&numero);
    const QString existe =
        numero ? FDMDataBase->ADODatabase
                     ->queryValue(QStringLiteral("select retornaexiste from dbo.stored_fk_fatura(:f, :g)"),
                                  {fatura, EdtGrupo->text().trimmed().toInt()})
                     .toString()
               : QString::fromUtf8("NÃO");
    // Only the exact answer "NÃO" refuses the invoice; any other answer leaves the field alone.
    if (existe != QString::fromUtf8("NÃO"))
        return;
    MensagemSistema(this, QString::fromUtf8("Fatura não Existe."), MB_OK | MB_ICONWARNING);
    edit->clear();
    edit->setFocus();
}

void TFTxtProcomp::Btn_EnviarClick()
{
    // The texts go over as typed, and the route fields are included even while they are disabled;
    // servicos carries the state of the check box.
    const TPedidoTxtProcomp pedido{.fatura1 = Edt_Fatura1->text(),
                                   .fatura2 = Edt_Fatura2->text(),
                                   .grupo = EdtGrupo->text(),
                                   .servicos = CheckBox1->isChecked(),
                                   .origem = Edt_Origem->text(),
                                   .ufOrigem = Edt_Uf_Origem->text(),
                                   .destino = Edt_Destino->text(),
                                   .ufDestino = Edt_Uf_Destino->text()};
    TArquivoTxtProcomp arquivo(*FDMDataBase->ADODatabase);
    // Gera runs on the screen's thread, so the status bar is redrawn only if pending events are
    // processed here. User input is excluded, so a second click on the send button cannot start
    // another run inside this one.
    arquivo.Status = [this](const QString& texto) {
        StatusBar1->showMessage(texto);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    {
        // The inner block ends espera's life before any of the messages below opens.
        CursorEspera espera;
        m_resultado = arquivo.Gera(pedido);
    }
    // A file name means the file was made, so the range is cleared even when the sending then
    // failed.
    if (!m_resultado.arquivo.isEmpty()) {
        Edt_Fatura1->clear();
        Edt_Fatura2->clear();
    }
    // Without a file, an error text beginning with "Preenchimento" is a form to complete and is
    // shown as information. This test must precede the next one, which would show the same result
    // as an error.
    if (m_resultado.arquivo.isEmpty() && m_resultado.erro.startsWith(QStringLiteral("Preenchimento"))) {
        MensagemSistema(this, m_resultado.erro, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!m_resultado.enviado) {
        MensagemTitulo(this, m_resultado.erro, QStringLiteral("Korvelta"), MB_ICONERROR);
        return;
    }
    // Here the file was sent, so a remaining error text is only a warning and the success message
    // still follows. fileName() drops the folder: "/a/b/x.txt" is announced as "x.txt".
    if (!m_resultado.erro.isEmpty())
        MensagemSistema(this, m_resultado.erro, MB_OK | MB_ICONWARNING);
    MensagemSistema(this,
                    QStringLiteral("Arquivo ") + QFileInfo(m_resultado.arquivo).fileName() +
                        QStringLiteral(", enviado com sucesso !"),
                    MB_OK | MB_ICONINFORMATION);
}
