/*
 * Sends a written notice through a database function and lists the notices already recorded. The
 * constructor builds both tabs and loads the list; EnviarClick asks for confirmation, passes the
 * subject, title, text and audience to the database, then empties the entry and turns to the
 * reloaded list. The mailing itself is left to the database, so this side holds no recipient
 * addresses.
 */
#include "parties/UEnviaComunicadoEmail.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {
// Counted in QString units, where a character outside the basic Unicode plane, such as most emoji,
// takes two.
constexpr int kMaiorMensagem = 8000;
}

TFEnviaComunicadoEmail::TFEnviaComunicadoEmail(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FEnviaComunicadoEmail"));
    setWindowTitle(QStringLiteral("Enviar Comunicado por E-mail"));
    // Newest notices come first. The type is turned into words on the server: 'A' reads as Agente
    // and any other value, null included, as Cliente. The date arrives as formatted text, so
    // ordering relies on seq.
    Qry_Comunicados = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select seq, subject, titulo, mensagem, case tipo when 'A' then 'Agente' else 'Cliente' end as tipo, "
                       "usua_inclusao, to_char(dh_inclusao, 'DD/MM/YYYY HH24:MI') as dh_inclusao "
                       "from dbo.comunicado_email order by seq desc"),
        this);
    Qry_Comunicados->setObjectName(QStringLiteral("Qry_Comunicados"));
    Qry_Comunicados->setReadOnly(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* novo = CriaAba(PageControl, QStringLiteral("TabNovo"), QStringLiteral("Enviar Novo Comunicado"));
    auto* enviados = CriaAba(PageControl, QStringLiteral("TabEnviados"), QStringLiteral("Visualizar Comunicados enviados"));

    Edt_Assunto = new QLineEdit(novo);
    Edt_Assunto->setObjectName(QStringLiteral("Edt_Assunto"));
    Edt_Assunto->setMaxLength(255);
    Edt_Titulo = new QLineEdit(novo);
    Edt_Titulo->setObjectName(QStringLiteral("Edt_Titulo"));
    Edt_Titulo->setMaxLength(100);
    Mmo_Mensagem = new QPlainTextEdit(novo);
    Mmo_Mensagem->setObjectName(QStringLiteral("Mmo_Mensagem"));
    // The memo holds at most what the notice keeps.
    connect(Mmo_Mensagem, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = Mmo_Mensagem->toPlainText();
        // Cutting the text fires textChanged again from inside this handler. A paste giving 8005
        // units is cut to 8000, and the nested call finds 8000, which is not greater, so the
        // recursion ends there.
        if (texto.size() > kMaiorMensagem) {
            Mmo_Mensagem->setPlainText(texto.left(kMaiorMensagem));
            // setPlainText puts the cursor back at the start; without this, further typing would
            // land before the text.
            Mmo_Mensagem->moveCursor(QTextCursor::End);
        }
    });
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), novo);
    tipo->setObjectName(QStringLiteral("RG_Tipo"));
    RB_Agentes = new QRadioButton(QStringLiteral("Agentes"), tipo);
    RB_Agentes->setObjectName(QStringLiteral("RB_Agentes"));
    RB_Clientes = new QRadioButton(QStringLiteral("Clientes"), tipo);
    RB_Clientes->setObjectName(QStringLiteral("RB_Clientes"));
    // One choice is set from the start and the two buttons exclude each other inside their group
    // box, so EnviarClick needs to test just this one.
    RB_Agentes->setChecked(true);
    auto* linhaTipo = new QHBoxLayout(tipo);
    linhaTipo->addWidget(RB_Agentes);
    linhaTipo->addWidget(RB_Clientes);
    Bit_Enviar = new QPushButton(QStringLiteral("Enviar"), novo);
    Bit_Enviar->setObjectName(QStringLiteral("Bit_Enviar"));
    AoClicar(Bit_Enviar, this, [this] { EnviarClick(); });

    auto* layoutNovo = new QVBoxLayout(novo);
    layoutNovo->addWidget(CriaRotulo(novo, QStringLiteral("Lbl_Assunto"), QStringLiteral("Assunto")));
    layoutNovo->addWidget(Edt_Assunto);
    layoutNovo->addWidget(CriaRotulo(novo, QStringLiteral("Lbl_Titulo"), QStringLiteral("Título")));
    layoutNovo->addWidget(Edt_Titulo);
    layoutNovo->addWidget(CriaRotulo(novo, QStringLiteral("Lbl_Mensagem"), QStringLiteral("Mensagem")));
    layoutNovo->addWidget(Mmo_Mensagem, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(tipo);
    rodape->addStretch(1);
    rodape->addWidget(Bit_Enviar);
    layoutNovo->addLayout(rodape);

    Grade = CriaGradeLista(enviados, QStringLiteral("Grade"), Qry_Comunicados,
                           {{"SUBJECT", "Assunto"},
                            {"TITULO", "Título"},
                            {"MENSAGEM", "Mensagem"},
                            {"TIPO", "Tipo"},
                            {"USUA_INCLUSAO", "Usuário Inclusão"},
                            {"DH_INCLUSAO", "Data Inclusão"}});
    (new QVBoxLayout(enviados))->addWidget(Grade);
    (new QVBoxLayout(this))->addWidget(PageControl);
    resize(720, 520);
    abreLista();
}

void TFEnviaComunicadoEmail::abreLista()
{
    // The query runs again only after a close, which is how a notice just sent gets into the list.
    Qry_Comunicados->close();
    Qry_Comunicados->open();
}

void TFEnviaComunicadoEmail::EnviarClick()
{
    // Any answer other than Yes leaves the text in place and sends nothing.
    if (MensagemTitulo(this, QStringLiteral("Confirma envio de comunicado?"), QStringLiteral("Korvelta"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    korv::db::Dataset inclui(Qry_Comunicados->connection(),
                             QStringLiteral("select dbo.stored_inclui_comunicado_email(:subject, :mensagem, :titulo, "
                                            ":tipo, :usua_inclusao)"));
    // A notice to every client queues many mails: it is not cut by a time-out.
    inclui.setCommandTimeout(999999);
    // The values follow the placeholders, where the message comes before the title, unlike the
    // order of the boxes on screen. The audience goes as 'A' for agents or 'C' for clients.
    inclui.setParamValues({Edt_Assunto->text(), Mmo_Mensagem->toPlainText(), Edt_Titulo->text(),
                           RB_Agentes->isChecked() ? QStringLiteral("A") : QStringLiteral("C"), UsuarioLogadoCurto});
    // Opening the select is what makes the database function run.
    inclui.open();
    MensagemTitulo(this, QStringLiteral("Enviado com sucesso!"), QStringLiteral("Korvelta"));
    // The entry is emptied after the call returns, so a failure that throws keeps the text for
    // another try. The audience choice is not reset.
    Edt_Assunto->clear();
    Edt_Titulo->clear();
    Mmo_Mensagem->clear();
    // Index 1 is the tab of sent notices, the second one created; another tab placed before it
    // would change this number.
    PageControl->setCurrentIndex(1);
    abreLista();
}
