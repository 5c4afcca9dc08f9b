/*
 * Shows the mail filed under one occurrence record in a grid with its text below, and lets the
 * user write, answer, delete and receive it. AbreLista reopens the dataset for the record held by
 * m_tela; sending, deleting and receiving end there, so list, text and recipient menu match the
 * database again. New mail and replies both pass through ComporEmailSac, which edits in a dialog
 * and files the result with TEmailSac. Receiving runs in one worker thread with its own database
 * connection, and the outcome is handled back on this widget's thread. Remembered recipients live
 * in the ini file.
 */
#include "tracking/UAbaEmailSac.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "forms/UComporMail.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/net/Pop3.h"
#include "platform/office/Zip.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "tracking/UCadRegistroOcorrencia.h"
#include "tracking/UEmailSac.h"

namespace {

// The remembered recipients are written, read and erased under this one section, so a changed name
// would put the addresses already saved out of reach.
const QString kSecaoIni = QStringLiteral("Lançamento de Ocorrências");
constexpr int kEntradasMenu = 15;

QToolButton* botao(QToolBar* barra, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(b);
    return b;
}

// A rough test, not a syntax check: at least eight characters after trimming and an @ somewhere.
// An empty text fails it, which lets MontaMenuDestinatarios pass over slots with no address.
bool EmailValido(const QString& email)
{
    return email.trimmed().size() >= 8 && email.contains(QLatin1Char('@'));
}

void cancelada(QWidget* dono, const QString& texto)
{
    MensagemSistema(dono, texto + QStringLiteral("\n\rOperação cancelada!"), MB_ICONWARNING);
}

// A folder of this user's own under the temporary folder, for the files of received mail.
QString pastaAnexos()
{
    const QString pasta = PastaTemporaria() + QStringLiteral("korvelta-sac-") + UsuarioLogadoCurto.trimmed().toLower();
    QDir().mkpath(pasta);
    // mkpath leaves an existing folder as it is, so the owner-only permissions are set on each
    // call; without the execute bit the owner could not enter the folder.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pasta;
}

// The NF numbers of the record's NF list and their summed value.
QString ListaNotasFiscaisND(const korv::db::Dataset& nfs, double& valor)
{
    // Zeroed before the early return, so a closed list gives an empty text and 0 instead of
    // whatever the caller's variable held.
    valor = 0;
    if (!nfs.isActive())
        return {};
    QStringList notas;
    const int numeroNF = nfs.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).index();
    const int valorNF = nfs.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).index();
    // Rows are read by position through a const dataset, so the current row of the screen's list
    // does not move. Notes 101 worth 10 and 102 worth 5.5 give "101, 102" and 15.5.
    for (int i = 0; i < nfs.recordCount(); ++i) {
        notas << korv::db::valueToString(nfs.valueAt(i, numeroNF)).trimmed();
        valor += korv::db::valueToString(nfs.valueAt(i, valorNF)).toDouble();
    }
    return notas.join(QStringLiteral(", "));
}

}  // namespace

TAbaEmailSac::TAbaEmailSac(TFCadRegistroOcorrencia& tela, QWidget* pai)
    : QWidget(pai), m_tela(tela), m_email(std::make_unique<TEmailSac>(*FDMDataBase->ADODatabase))
{
    setObjectName(QStringLiteral("TabEmail"));
    m_lista = std::make_unique<korv::db::Dataset>(
        FDMDataBase->ADODatabase,
        QStringLiteral("select cod_grupoempresa, numero_seq, seq, usuario, email_subject, email_dt_recebimento, "
                       "email_from, email_to, email_cc, email_empresa, email_prioridade, email_filename, "
                       "email_body_txt, email_atachado from dbo.getroemailsac(:grupo, :numero)"));
    m_lista->setObjectName(QStringLiteral("QryEmail"));
    // A plain alias of m_lista, which owns the dataset. It must be set before montaTela, which
    // hands it to the grid and connects to its signals.
    QryEmail = m_lista.get();
    montaTela();
}

TAbaEmailSac::~TAbaEmailSac()
{
    // The worker's lambdas use this object, so it may not go away under them: the flag asks Recebe
    // to stop early and wait() blocks until the thread has ended.
    m_cancelar = true;
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void TAbaEmailSac::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBarEmail"));
    btnNova = botao(barra, QStringLiteral("btnNova"), QStringLiteral("Cria nova"));
    btnResponder = botao(barra, QStringLiteral("btnResponder"), QStringLiteral("Responder"));
    btnReceber = botao(barra, QStringLiteral("btnReceber"), QStringLiteral("Enviar/Receber"));
    ToolButton7 = botao(barra, QStringLiteral("ToolButton7"), QStringLiteral("Endereços"));
    layout->addWidget(barra);
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), QryEmail,
                             {{.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário")},
                              {.fieldName = QStringLiteral("EMAIL_SUBJECT"), .title = QStringLiteral("Assunto")},
                              {.fieldName = QStringLiteral("EMAIL_DT_RECEBIMENTO"), .title = QStringLiteral("Recebido em")},
                              {.fieldName = QStringLiteral("EMAIL_FROM"), .title = QStringLiteral("De")},
                              {.fieldName = QStringLiteral("EMAIL_TO"), .title = QStringLiteral("Para")},
                              {.fieldName = QStringLiteral("EMAIL_EMPRESA"), .title = QStringLiteral("Empresa")},
                              {.fieldName = QStringLiteral("EMAIL_PRIORIDADE"), .title = QStringLiteral("Prioridade")}});
    layout->addWidget(DBGrid1, 1);
    RichEditMail = new QPlainTextEdit(this);
    RichEditMail->setObjectName(QStringLiteral("RichEditMail"));
    RichEditMail->setReadOnly(true);
    layout->addWidget(RichEditMail, 1);
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("ProgressoEmail"));
    m_progresso->hide();
    layout->addWidget(m_progresso);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // MontaMenuDestinatarios keeps the first three actions of this menu and rebuilds the rest, so
    // a further fixed action also needs the 3 there changed.
    auto* redigir = PopupMenu->addAction(QStringLiteral("Redigir &E-mail"));
    redigir->setObjectName(QStringLiteral("EnviarEmail1"));
    auto* adicionar = PopupMenu->addAction(QStringLiteral("&Adicionar Destinatário"));
    adicionar->setObjectName(QStringLiteral("AdicionarDestinatrio1"));
    auto* excluir = PopupMenu->addAction(QStringLiteral("&Excluir Destinatário"));
    excluir->setObjectName(QStringLiteral("ExcluirDestinatrio1"));
    connect(redigir, &QAction::triggered, this, [this] { EnviarEmail1Click(); });
    connect(adicionar, &QAction::triggered, this, [this] { AdicionarDestinatrio1Click(); });
    connect(excluir, &QAction::triggered, this, [this] { ExcluirDestinatrio1Click(); });

    AoClicar(btnNova, this, [this] { btnNovaClick(); });
    AoClicar(btnResponder, this, [this] { btnResponderClick(); });
    AoClicar(btnReceber, this, [this] { btnReceberClick(); });
    AoClicar(ToolButton7, this, [this] { ToolButton7Click(); });
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    DBGrid1->onKeyDown = [this](QKeyEvent& tecla) {
        if (tecla.key() != Qt::Key_Delete)
            return false;
        DBGrid1KeyDown();
        return true;
    };
    connect(QryEmail, &korv::db::Dataset::scrolled, this, [this] { DsEmailDataChange(); });
    connect(QryEmail, &korv::db::Dataset::dataSetChanged, this, [this] { DsEmailDataChange(); });
}

// The record's group and number select the mail; with no open record the dataset stays closed, the
// pane is blank and the menu keeps only its fixed part.
void TAbaEmailSac::AbreLista()
{
    QryEmail->close();
    RichEditMail->clear();
    TRegistroOcorrencia* r = m_tela.Registro();
    if (r->Aberto()) {
        QryEmail->setParamValues({r->Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt(),
                                  r->Cabecalho.value(QLatin1String("numero_seq")).toInt()});
        QryEmail->open();
        QryEmail->last();
    }
    DsEmailDataChange();
    MontaMenuDestinatarios();
}

// An open record may still have no item, and composing needs the item's document and codes, so
// both are tested. The warning is shown here, so callers just return on false.
bool TAbaEmailSac::temItemAberto(const QString& texto)
{
    if (m_tela.Registro()->Aberto() && !m_tela.Registro()->Item.isEmpty())
        return true;
    cancelada(this, texto);
    return false;
}

// The tests go from the widest to the narrowest, each with its own warning: no open item, list not
// open, list empty. After true, the current row's fields can be read.
bool TAbaEmailSac::temListaComEmails()
{
    if (!temItemAberto(QStringLiteral("Não existe ocorrencias abertas.")))
        return false;
    if (!QryEmail->isActive()) {
        cancelada(this, QStringLiteral("Não foi possivel listar a lista de emails."));
        return false;
    }
    if (QryEmail->recordCount() == 0) {
        cancelada(this, QStringLiteral("Não existe mensagens para essa ocorrencia."));
        return false;
    }
    return true;
}

void TAbaEmailSac::btnNovaClick()
{
    if (!temItemAberto(QStringLiteral("Não existem ocorrências abertas.")))
        return;
    QString cnpj, nome;
    TRegistroOcorrencia* r = m_tela.Registro();
    // Type "A" skips the payer lookup; the CNPJ then stays empty and the window opens with no
    // proposed recipient or seller copy.
    if (r->Item.value(QLatin1String("tipo_doc")).toString() != QLatin1String("A"))
        r->PagadorDocumento(cnpj, nome);
    QString para, vendedor;
    if (!cnpj.isEmpty()) {
        const TEmailSac::Destinatarios d =
            m_email->DestinatariosNotificacao(cnpj, r->Item.value(QLatin1String("cnpj_dest")).toString(),
                                              r->Item.value(QLatin1String("cnpj_rem_dest")).toString());
        if (!d.limpos)
            MensagemTitulo(this, QStringLiteral("Não foi possível remover e-mails duplicados."), QStringLiteral("Aviso"),
                           MB_ICONWARNING);
        para = d.para;
        vendedor = d.vendedor;
    }
    ComporEmailSac({}, para, nome, vendedor);
}

void TAbaEmailSac::EnviarEmail1Click()
{
    // The type of occurrence is not asked when the record is completed from here.
    btnNovaClick();
}

void TAbaEmailSac::btnResponderClick()
{
    ResponderEmailSac();
}

void TAbaEmailSac::ResponderEmailSac()
{
    if (!temListaComEmails())
        return;
    EmailSacLinha original;
    original.de = QryEmail->fieldByName(QStringLiteral("EMAIL_FROM")).asString();
    original.para = QryEmail->fieldByName(QStringLiteral("EMAIL_TO")).asString();
    original.assunto = QryEmail->fieldByName(QStringLiteral("EMAIL_SUBJECT")).asString();
    original.data = QryEmail->fieldByName(QStringLiteral("EMAIL_DT_RECEBIMENTO")).asDateTime();
    // The original sender becomes the recipient, and the body, being filled, selects the reply
    // branch. No payer or seller copy is passed, so only the occurrence code's address is proposed
    // in copy.
    ComporEmailSac(CorpoRespostaSac(original, RichEditMail->toPlainText(), QTime::currentTime()), original.de, {}, {});
}

QString TAbaEmailSac::EmailCodigoOcorrencia()
{
    const QString codigo = m_tela.Registro()->Item.value(QLatin1String("codigo_ocorr")).toString().trimmed();
    return korv::db::valueToString(FDMDataBase->ADODatabase->queryValue(
               QStringLiteral("select email from dbo.codocorrencia where codigo = :cod"), {codigo}))
        .trimmed();
}

// An empty corpo asks for a notification built from the item and the screen; a filled one goes out
// as a reply, under a subject made from the group's acronym and the record number. Nothing is
// filed unless the user confirms.
void TAbaEmailSac::ComporEmailSac(const QString& corpo, const QString& para, const QString& pagador,
                                  const QString& copiaExtra)
{
    if (!temItemAberto(QStringLiteral("Não existem ocorrências abertas.")))
        return;
    TRegistroOcorrencia* r = m_tela.Registro();
    // A record kept without the document's parties is completed first: altered (which fills the
    // item again from its dispatch note or pick-up) and saved, so that the mail names them.
    const QString tipoDoc = r->Item.value(QLatin1String("tipo_doc")).toString();
    // Only a record not being edited (Acao empty) is completed, so changes the user has under way
    // are neither saved nor cancelled here.
    if (r->Acao.isEmpty() && r->Item.value(QLatin1String("endereco")).toString().trimmed().isEmpty() &&
        (tipoDoc == QLatin1String("E") || tipoDoc == QLatin1String("C"))) {
        m_tela.AlterarClick();
        m_tela.GravarClick();
        if (!r->Acao.isEmpty())
            m_tela.CancelarClick();  // a refused save leaves the record as it was
    }
    const int grupo = r->Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt();
    const int numero = r->Cabecalho.value(QLatin1String("numero_seq")).toInt();
    const QString sigla = korv::db::valueToString(FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {grupo}));
    TextoNotificacao texto;
    if (corpo.isEmpty()) {
        NotificacaoSac n;
        n.item = r->Item;
        n.grupoRegistro = grupo;
        n.numeroRegistro = numero;
        n.siglaRegistro = sigla;
        n.tipoTexto = m_tela.CbTpDoc->currentText();
        n.grupoTexto = m_tela.Edt_Grupo->text();
        n.numeroDoc = m_tela.EdtNum_Doc->text();
        n.ocorrencia = m_tela.cbOcorrencia->currentText();
        n.solucao = m_tela.CbSolucao->currentText();
        // Fills n.valorNotas too, through the reference, so it has to run before MontaNotificacao.
        n.notasFiscais = ListaNotasFiscaisND(*r->QryNF, n.valorNotas);
        n.assinatura = LeArquivoTexto(PastaSistema() + QStringLiteral("/email_assinatura.txt"));
        n.hora = QTime::currentTime();
        n.pagadorNome = pagador;
        texto = m_email->MontaNotificacao(n);
    } else {
        texto.corpo = corpo;
        texto.assunto = AssuntoSac(sigla, numero, {});
    }
    const QString codigo = EmailCodigoOcorrencia();
    // When both are present they are joined with a semicolon: X for the code and Y for the seller
    // give "X;Y". With no code address the extra copy stands alone.
    const QString copia = codigo.isEmpty() ? copiaExtra : codigo + QLatin1Char(';') + copiaExtra;

    TFComporMail compor(this);
    compor.ModoComposicao(true);
    compor.EdtPara->setText(para);
    compor.EdtCC->setText(copia);
    compor.EdtAssunto->setText(texto.assunto);
    compor.EdtMensagem->setPlainText(texto.corpo);
    korv::ui::DialogHost::exec(compor);
    if (!compor.ConfirmaEnvio)
        return;
    TEmailSac::Envio envio;
    // Recipients, subject and body are taken from the window and not from the proposal, since the
    // user may have changed them; group and number come from the record.
    envio.grupo = grupo;
    envio.numero = numero;
    envio.de = EmailUsuarioLogado;
    envio.para = compor.EdtPara->text();
    envio.cc = compor.EdtCC->text();
    envio.cco = compor.EdtBcc->text();
    envio.assunto = compor.EdtAssunto->text();
    envio.corpo = compor.EdtMensagem->toPlainText();
    envio.empresa = m_email->EnderecoCaixaSac();
    envio.usuario = UsuarioLogadoCurto;
    envio.anexos = compor.Anexos();
    envio.momento = QDateTime::currentDateTime();
    try {
        m_email->GravaEnviado(envio);
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    } catch (const std::exception& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
        return;
    }
    r->QryNF->close();
    AbreLista();
}

// Cleared first, so that an empty list or a null body never leaves the text of the previous mail
// on screen.
void TAbaEmailSac::DsEmailDataChange()
{
    RichEditMail->clear();
    if (!QryEmail->isActive() || QryEmail->recordCount() == 0)
        return;
    const korv::db::Field& texto = QryEmail->fieldByName(QStringLiteral("EMAIL_BODY_TXT"));
    if (!texto.isNull())
        RichEditMail->setPlainText(texto.asString());
}

void TAbaEmailSac::DBGrid1DblClick()
{
    if (!temListaComEmails())
        return;
    // The composing window serves for reading too, with its fields locked; the body comes from the
    // pane, which DsEmailDataChange keeps on the current row.
    TFComporMail ler(this);
    ler.ModoComposicao(false);
    ler.EditRementente->setText(QryEmail->fieldByName(QStringLiteral("EMAIL_FROM")).asString());
    ler.EditData->setText(QryEmail->fieldByName(QStringLiteral("EMAIL_DT_RECEBIMENTO")).asString());
    ler.EditPara->setText(QryEmail->fieldByName(QStringLiteral("EMAIL_TO")).asString());
    ler.EdtAssunto->setText(QryEmail->fieldByName(QStringLiteral("EMAIL_SUBJECT")).asString());
    ler.EdtAssunto->setReadOnly(true);
    ler.EdtMensagem->setPlainText(RichEditMail->toPlainText());
    ler.EdtMensagem->setReadOnly(true);
    ler.LstAtach->setEnabled(true);
    // The attachments are unpacked into the user's own temporary folder, each under a name of
    // its own; the list shows them and a double click opens one.
    const QByteArray anexos = QryEmail->fieldByName(QStringLiteral("EMAIL_ATACHADO")).asBytes();
    if (!anexos.isEmpty()) {
        QString erro;
        // One folder per message, named by record and sequence: mail 3 of record 52 unpacks into
        // "52-3", so equal file names in two mails of a record do not overwrite each other.
        const QString pasta = pastaAnexos() + QLatin1Char('/') + QryEmail->fieldByName(QStringLiteral("NUMERO_SEQ")).asString() +
                              QLatin1Char('-') + QryEmail->fieldByName(QStringLiteral("SEQ")).asString();
        QDir().mkpath(pasta);
        for (const auto& [nome, bytes] : korv::office::DescompactaMemoria(anexos, &erro)) {
            // Only the last part of the entry's name is kept, so "x/y.pdf" is written as "y.pdf"
            // in this folder. Names left empty, as for a folder entry "x/", or starting with a
            // dot, such as "..", are passed over.
            const QString seguro = QFileInfo(nome).fileName();
            if (seguro.isEmpty() || seguro.startsWith(QLatin1Char('.')))
                continue;
            QFile arquivo(pasta + QLatin1Char('/') + seguro);
            if (arquivo.open(QIODevice::WriteOnly)) {
                arquivo.write(bytes);
                arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                ler.LstAtach->addItem(arquivo.fileName());
            }
        }
    }
    korv::ui::DialogHost::exec(ler);
    // While reading, a confirmation means the user wants to answer; the row is still the current
    // one, so the reply goes to the mail just read.
    if (ler.ConfirmaEnvio)
        btnResponderClick();
}

void TAbaEmailSac::DBGrid1KeyDown()
{
    if (!QryEmail->isActive() || QryEmail->recordCount() == 0)
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma a exclusão deste e-mail?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EmailSacLinha linha;
    linha.grupo = QryEmail->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    linha.numero = QryEmail->fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger();
    linha.seq = QryEmail->fieldByName(QStringLiteral("SEQ")).asInteger();
    linha.assunto = QryEmail->fieldByName(QStringLiteral("EMAIL_SUBJECT")).asString();
    try {
        m_email->Exclui(linha, UsuarioLogadoCurto, QDateTime::currentDateTime());
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        return;
    } catch (const std::exception& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
        return;
    }
    AbreLista();
}

// The first eight digits of a CNPJ name the company and the rest the branch, so branches share
// their recipients. 11111111000100 and 22222222000100 give "1111111122222222", the first being
// cnpj_rem_dest.
QString TAbaEmailSac::prefixoDestinatarios() const
{
    const QJsonObject& item = m_tela.Registro()->Item;
    return item.value(QLatin1String("cnpj_rem_dest")).toString().left(8) +
           item.value(QLatin1String("cnpj_dest")).toString().left(8);
}

void TAbaEmailSac::AdicionarDestinatrio1Click()
{
    const QString prefixo = prefixoDestinatarios();
    for (;;) {
        const auto email = korv::ui::DialogHost::inputText(this, QStringLiteral("Adicionar e-mail"),
                                                           QStringLiteral("Informe o novo e-mail:"));
        if (!email || !EmailValido(*email))
            break;
        // MailIndex holds the next free slot: starting from 0, the first address goes to Mail0 and
        // MailIndex becomes 1, the second goes to Mail1 and it becomes 2.
        const int indice = LeIni(kSecaoIni, prefixo + QStringLiteral("MailIndex"), QStringLiteral("0")).toInt();
        GravaIni(kSecaoIni, prefixo + QStringLiteral("Mail") + QString::number(indice), *email);
        GravaIni(kSecaoIni, prefixo + QStringLiteral("MailIndex"), QString::number(indice + 1));
    }
    MontaMenuDestinatarios();
}

void TAbaEmailSac::ExcluirDestinatrio1Click()
{
    const QString prefixo = prefixoDestinatarios();
    const auto email = korv::ui::DialogHost::inputText(this, QStringLiteral("Excluir e-mail"),
                                                       QStringLiteral("Informe o e-mail a ser removido:"));
    if (email && email->trimmed().size() >= 8 && email->contains(QLatin1Char('@'))) {
        const int total = LeIni(kSecaoIni, prefixo + QStringLiteral("MailIndex"), QStringLiteral("0")).toInt();
        // The counter itself is not lowered, so a removed slot stays as a gap and later additions
        // go on from MailIndex. Only the first equal entry is erased.
        for (int n = 0; n <= total; ++n) {
            const QString chave = prefixo + QStringLiteral("Mail") + QString::number(n);
            if (LeIni(kSecaoIni, chave) == *email) {
                ApagaChaveIni(kSecaoIni, chave);
                break;
            }
        }
    }
    MontaMenuDestinatarios();
}

void TAbaEmailSac::MontaMenuDestinatarios()
{
    const QList<QAction*> acoes = PopupMenu->actions();
    // The list from actions() is a copy, so removing entries does not disturb the loop. From index
    // 3 on come the old separator and the addresses added by the previous call.
    for (qsizetype i = 3; i < acoes.size(); ++i) {
        PopupMenu->removeAction(acoes.at(i));
        delete acoes.at(i);
    }
    PopupMenu->addSeparator();
    if (!m_tela.Registro()->Aberto())
        return;
    const QString prefixo = prefixoDestinatarios();
    for (int n = 0; n < kEntradasMenu; ++n) {
        const QString email = LeIni(kSecaoIni, prefixo + QStringLiteral("Mail") + QString::number(n));
        if (!EmailValido(email))
            continue;
        auto* entrada = PopupMenu->addAction(QStringLiteral("e-mail para ") + email);
        entrada->setToolTip(QStringLiteral("Clique para enviar e-mail"));
        entrada->setStatusTip(entrada->toolTip());
    }
}

void TAbaEmailSac::ToolButton7Click()
{
    QStringList para, cc, cco;
    SelecionaEnderecos(this, para, cc, cco, true);
}

void TAbaEmailSac::btnReceberClick()
{
    // A non-null m_worker means a reception is still running, so a second click cannot start
    // another on the same mailbox.
    if (EmailDesativado || m_worker)
        return;
    m_podeFechar = false;
    btnReceber->setEnabled(false);
    m_progresso->setValue(0);
    m_progresso->show();
    m_tela.showMinimized();
    m_cancelar = false;

    // A copy of the settings, taken here, lets the thread open a connection of its own instead of
    // sharing the screen's.
    korv::db::ConnectionSettings settings = FDMDataBase->ADODatabase->settings();
    settings.applicationName = QStringLiteral("korvelta-sac");
    const korv::net::ConfigPop3 config = m_email->ConfigCaixaSac();
    // Shared by the worker and the finished handler, so the two results outlive both this method
    // and the thread. The worker writes them and the handler reads them once the work is over, so
    // no lock is needed.
    auto resultado = std::make_shared<TEmailSac::Recebimento>();
    auto falhaGeral = std::make_shared<QString>();
    // An exception may not leave the thread function, so failures are kept as text in falhaGeral;
    // *resultado is then never assigned and keeps its default.
    m_worker = QThread::create([this, settings, config, resultado, falhaGeral] {
        try {
            korv::db::Connection conexao(settings);
            TEmailSac email(conexao);
            korv::net::CaixaPop3 caixa(config);
            *resultado = email.Recebe(
                caixa,
                [this](int feitos, int total) {
                    // The count comes from the worker's side, where widgets may not be touched, so
                    // the update is posted to this widget's thread.
                    QMetaObject::invokeMethod(this, [this, feitos, total] {
                        m_progresso->setMaximum(total);
                        m_progresso->setValue(feitos);
                    });
                },
                &m_cancelar);
        } catch (const korv::db::DbError& erro) {
            *falhaGeral = erro.userMessage();
        } catch (const std::exception& erro) {
            *falhaGeral = QString::fromUtf8(erro.what());
        }
    });
    connect(m_worker, &QThread::finished, this, [this, resultado, falhaGeral] {
        // Each message that could not be filed is reported to the alert address through the
        // system's mail server, with the message attached; it stays in the mailbox.
        const QString alerta = m_email->EnderecoAlertaSac().trimmed();
        if (!alerta.isEmpty()) {
            for (const TEmailSac::Falha& falha : resultado->falhas) {
                // Removed with its content at the end of each pass, so EnviaEmail has to be done
                // with the file when it returns.
                QTemporaryDir pasta(pastaAnexos() + QStringLiteral("/alerta-XXXXXX"));
                const QString eml = pasta.filePath(QStringLiteral("mensagem.eml"));
                QFile arquivo(eml);
                if (arquivo.open(QIODevice::WriteOnly))
                    arquivo.write(falha.mensagem);
                arquivo.close();
                EnviaEmail(QStringLiteral("Erro ao importar mensagem do sistema SAC:"), {alerta}, {}, true,
                           {QStringLiteral("Erro ao importar mensagem:"), QString(),
                            QStringLiteral("USUARIO (") + UsuarioLogadoCurto + QStringLiteral(") recebeu o erro: \"") +
                                falha.erro + QStringLiteral("\".")},
                           {eml});
            }
        }
        // Comes before the error box, so the screen is back and the list is reloaded when the user
        // reads the message.
        terminaRecebimento();
        if (!falhaGeral->isEmpty())
            MensagemSistema(this, *falhaGeral, MB_ICONERROR);
        emit recebimentoTerminou();
    });
    // Started last, with finished already connected, so the end of a very short run is not missed.
    m_worker->start();
}

void TAbaEmailSac::terminaRecebimento()
{
    // finished is emitted just before the thread itself ends, so wait() is needed before deleting
    // it.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    btnReceber->setEnabled(true);
    m_progresso->hide();
    AbreLista();
    m_tela.showNormal();
    m_podeFechar = true;
}
