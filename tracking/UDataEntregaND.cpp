/*
 * Runs the form that loads one dispatch note and records its delivery. The exit handler of the
 * note number asks a stored procedure about the note, fills the form and keeps the group, number
 * and issue date in m_estado. The save reads the fields again and uses that issue date only while
 * the group and number still match what was loaded. It then checks the date and any pending
 * occurrence before calling the updating procedure. limpaND brings fields and m_estado back to the
 * empty state together, so a loaded issue date does not outlive its note.
 */
#include "tracking/UDataEntregaND.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Value.h"
#include "platform/ui/Look.h"

namespace {

// The mask and the format below must keep the same layout: text typed under the mask is parsed
// with kFormatoData on save, and a stored date is written into the masked field with it on load.
// In the mask 9 is a required digit, 0 an optional one, and the underscore after the semicolon is
// the blank shown for an untyped position.
const QString kMascaraData = QStringLiteral("99/99/0000 99:99;_");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy HH:mm");

// A tamanho of 0 means no limit of its own, so the field keeps Qt's default maximum length.
QLineEdit* criaEdit(QWidget* pai, const QString& nome, int tamanho = 0)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

// Used for input that has to be corrected: the callers move the focus after it. informacao below
// reports how a save ended, and the note is cleared after it.
void aviso(QWidget* tela, const QString& texto)
{
    MensagemTitulo(tela, texto, QStringLiteral("Aviso"), MB_OK | MB_ICONWARNING);
}

void informacao(QWidget* tela, const QString& texto)
{
    MensagemTitulo(tela, texto, QStringLiteral("Informação"), MB_OK | MB_ICONINFORMATION);
}

// Delivery times are typed to the minute: an issue at 08:00:40 takes a delivery at 08:00.
QDateTime aoMinuto(const QDateTime& momento)
{
    return QDateTime(momento.date(), QTime(momento.time().hour(), momento.time().minute()));
}

}  // namespace

TFDataEntregaND::TFDataEntregaND(QWidget* parent) : korv::ui::Form(parent)
{
    // The widgets exist only after montaTela, so the logged-in group can be filled in no earlier
    // than this.
    montaTela();
    Edt_Empresa->setText(QString::number(GrupoEmpresaLogado));
}

void TFDataEntregaND::montaTela()
{
    setObjectName(QStringLiteral("FDataEntregaND"));
    setWindowTitle(QStringLiteral("Data Entrega ND"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    Atualizar = new QPushButton(QStringLiteral("&Atualizar"), barra);
    Atualizar->setObjectName(QStringLiteral("Atualizar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), barra);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Atualizar);
    barra->addWidget(Sair);
    layout->addWidget(barra);

    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    // Nine digits at most, here and in the note number, keep the value at 999999999 or less, so
    // the later toInt calls cannot overflow an int.
    Edt_Empresa = criaEdit(painel, QStringLiteral("Edt_Empresa"), 9);
    SB_PesqGrupoEmpresa = CriaBotaoPesquisa(painel, QStringLiteral("SB_PesqGrupoEmpresa"),
                                            QStringLiteral("Pesquisa de Grupo de Empresa"));
    Edt_Numero_ND = criaEdit(painel, QStringLiteral("Edt_Numero_ND"), 9);
    // Digits only: any other key is dropped.
    for (QLineEdit* numero : {Edt_Empresa, Edt_Numero_ND})
        numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numero));
    EdtMot = criaEdit(painel, QStringLiteral("EdtMot"));
    // Filled by mostraMotorista from the database and not typed; it takes no part in the save.
    EdtMot->setReadOnly(true);
    DataEntrega = criaEdit(painel, QStringLiteral("DataEntrega"));
    DataEntrega->setInputMask(kMascaraData);
    Recebedor = criaEdit(painel, QStringLiteral("Recebedor"), 20);
    Identificacao = criaEdit(painel, QStringLiteral("Identificacao"), 30);
    RG = criaEdit(painel, QStringLiteral("RG"), 15);
    for (QLineEdit* texto : {Recebedor, Identificacao, RG})
        MaiusculasAoDigitar(texto);

    // Labels sit on rows 0 and 2 with their fields right below on rows 1 and 3, so a field that
    // moves to another column needs its label moved too.
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa")), 0, 0);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_ND"), QStringLiteral("ND")), 0, 2);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_Motorista"), QStringLiteral("Motorista")), 0, 3);
    grade->addWidget(Edt_Empresa, 1, 0);
    grade->addWidget(SB_PesqGrupoEmpresa, 1, 1);
    grade->addWidget(Edt_Numero_ND, 1, 2);
    grade->addWidget(EdtMot, 1, 3, 1, 2);
    // The two labels created with the extra true argument, this one and the receiver's, belong to
    // the two fields that AtualizarClick refuses to leave empty. Keep both places in step.
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_DataEntrega"), QStringLiteral("Data Entrega Realizada"), true),
                     2, 0, 1, 2);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_Recebedor"), QStringLiteral("Nome Recebedor"), true), 2, 2);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_Identificacao"), QStringLiteral("Identificação")), 2, 3);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_RG"), QStringLiteral("RG")), 2, 4);
    grade->addWidget(DataEntrega, 3, 0, 1, 2);
    grade->addWidget(Recebedor, 3, 2);
    grade->addWidget(Identificacao, 3, 3);
    grade->addWidget(RG, 3, 4);
    layout->addWidget(painel);
    layout->addStretch();

    AoClicar(Atualizar, this, [this] { AtualizarClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    AoClicar(SB_PesqGrupoEmpresa, this, [this] { SB_PesqGrupoEmpresaClick(); });
    AoSair(Edt_Empresa, this, [this] { Edt_EmpresaExit(); });
    AoSair(Edt_Numero_ND, this, [this] { Edt_Numero_NDExit(); });
    setFixedWidth(640);
}

// Escape in the date field erases the date and stops there; returning without calling the base
// class keeps the form's own key handling from acting on the same key. Other keys, and Escape
// elsewhere, go on to the base class.
void TFDataEntregaND::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && DataEntrega->hasFocus()) {
        DataEntrega->clear();
        return;
    }
    korv::ui::Form::keyPressEvent(event);
}

// The search screen hands its choice back through the global RetornoPesquisa1, which has to be
// read after AbrePesquisa returns. Its trimmed content replaces the field even when it is blank.
void TFDataEntregaND::SB_PesqGrupoEmpresaClick()
{
    korv::ui::BusyCursor ampulheta;
    AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    Edt_Empresa->setText(RetornoPesquisa1.trimmed());
}

void TFDataEntregaND::Edt_EmpresaExit()
{
    // An empty group passes without a query, so the clerk can leave the field; Edt_Numero_NDExit
    // then loads nothing.
    const QString grupo = Edt_Empresa->text().trimmed();
    if (grupo.isEmpty() || ChaveExiste(QStringLiteral("STORED_FK_GrupoEmpresa"), QStringLiteral("@CODIGO"), grupo))
        return;
    aviso(this, QStringLiteral("Grupo de Empresa não Existe."));
    Edt_Empresa->clear();
    Edt_Empresa->setFocus();
}

QString TFDataEntregaND::EnderecoComprovante(const QString& sessao, const QString& grupo, const QString& nd)
{
    // The configured address may or may not end in a slash; one is added when missing so the page
    // name does not run into the host or folder.
    QString base = LeIni(QStringLiteral("WEB"), QStringLiteral("SITE_PUBLICO"), ServidorWebFabricante()).trimmed();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Each value is percent-encoded before it joins the query string, otherwise a reserved
    // character would split it: "a&b" becomes "a%26b" and stays one value.
    const auto valor = [](const QString& texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); };
    return base + QStringLiteral("ComprovantesClientesByND.asp?session=") + valor(sessao) + QStringLiteral("&grp=") +
           valor(grupo) + QStringLiteral("&nd=") + valor(nd);
}

void TFDataEntregaND::Edt_Numero_NDExit()
{
    // Reset before anything can return, so an empty field, an unknown note or a cancelled one
    // leaves no issue date from the note loaded before.
    m_estado = {};
    if (Edt_Empresa->text().trimmed().isEmpty() || Edt_Numero_ND->text().trimmed().isEmpty())
        return;
    const int grupo = Edt_Empresa->text().toInt();
    const int numero = Edt_Numero_ND->text().toInt();
    korv::db::StoredProc estado(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_NOTA_DESPACHO_DATA_ENTREGA"));
    korv::db::Params& params = estado.parameters();
    params.byName(QStringLiteral("@cod_grupoempresa")).value = grupo;
    params.byName(QStringLiteral("@numero_nd")).value = numero;
    estado.execute();
    // The answers come back in the same parameter list that carried the inputs, so they can be
    // read only after execute. An unknown note is erased from its field, while a cancelled one,
    // below, stays visible with m_estado empty.
    if (params.byName(QStringLiteral("@retorna")).asString() == QStringLiteral("NÃO")) {
        aviso(this, QStringLiteral("Nota de Despacho não existe no cadastro."));
        Edt_Numero_ND->clear();
        Edt_Empresa->setFocus();
        return;
    }
    if (params.byName(QStringLiteral("@retornastatus")).asString() == QStringLiteral("C")) {
        aviso(this, QStringLiteral("Nota de Despacho Cancelada."));
        SB_PesqGrupoEmpresa->setFocus();
        return;
    }
    // From here on the note counts as loaded. AtualizarClick compares these two numbers with the
    // fields to decide whether the issue date still applies.
    m_estado = {grupo, numero, params.byName(QStringLiteral("@retorna_dataemissao")).asDateTime()};
    if (params.byName(QStringLiteral("@ret_exige_coddest_ext")).asBoolean())
        AbreFormularioPorNome(QStringLiteral("TFCadClienteXFornecedorXParceiro"), true);
    if (params.byName(QStringLiteral("@ret_exige_doctos")).asBoolean())
        AbridorPaginasWeb()(EnderecoComprovante(SessaoWebUsuario(), Edt_Empresa->text().trimmed(),
                                                Edt_Numero_ND->text().trimmed()));
    const korv::db::Param& entregue = params.byName(QStringLiteral("@retorna_dataentrega"));
    // A delivery date already stored is shown together with its receiver data before the question,
    // so the clerk sees what would be replaced. Any answer but yes clears the note, including
    // m_estado, and the driver is not looked up.
    if (!entregue.isNull()) {
        DataEntrega->setText(entregue.asDateTime().toString(kFormatoData));
        Recebedor->setText(params.byName(QStringLiteral("@retorna_recebedor")).asString().trimmed());
        Identificacao->setText(params.byName(QStringLiteral("@retorna_identificacao")).asString().trimmed());
        RG->setText(params.byName(QStringLiteral("@retorna_rg")).asString().trimmed());
        if (MensagemTitulo(this, QStringLiteral("Data de Entrega já Cadastrada. Deseja Atualizá-la?."), QStringLiteral("Aviso"),
                           MB_YESNO | MB_ICONWARNING) != IDYES) {
            limpaND();
            return;
        }
    }
    mostraMotorista(grupo, numero);
}

// Reaches the driver through the distribution romaneio that the note points to by origin group and
// sequence number, then by the driver's CPF. A note without such a romaneio or driver yields null
// and empties the field.
void TFDataEntregaND::mostraMotorista(int grupo, int numero)
{
    const korv::db::Variant nome = FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select m.nome from dbo.nota_despacho n "
                       "join dbo.romaneio r on r.cod_grp_emp_origem = n.ext_sig_empresa_romaneio_distr "
                       " and r.numero_seq = n.ext_cod_romaneio_distr "
                       "join dbo.motorista m on m.cpf = r.cpf_motorista "
                       "where n.numero_nd = :nd and n.cod_grupoempresa = :grp"),
        {numero, grupo});
    EdtMot->setText(korv::db::isNullValue(nome) ? QString() : korv::db::valueToString(nome).trimmed());
}

// The text of a masked field is not empty when nothing was typed, because the mask's slashes and
// colon remain in it. Counting what is left after removing non-digits tells an untouched date from
// one typed in part.
bool TFDataEntregaND::dataVazia() const
{
    QString digitos = DataEntrega->text();
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digitos.isEmpty();
}

// An occurrence counts as open when its status differs from 'E'; one such row is enough, hence the
// limit. The note number is passed as text here, unlike in mostraMotorista.
bool TFDataEntregaND::possuiOcorrenciaAberta(int grupo, int numero) const
{
    return !korv::db::isNullValue(FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select 1 from dbo.view_data_entrega_nd_ocorrencia "
                       "where cod_grupoempresa_doc = :grp and num_doc = :nd and status <> 'E' limit 1"),
        {grupo, QString::number(numero)}));
}

// Edt_Empresa is left out on purpose of the loop: the group stays for the next note, and the focus
// goes to the number field.
void TFDataEntregaND::limpaND()
{
    for (QLineEdit* edit : {Edt_Numero_ND, DataEntrega, Recebedor, Identificacao, RG, EdtMot})
        edit->clear();
    m_estado = {};
    Edt_Numero_ND->setFocus();
}

// Missing fields, an invalid date and a refusal by the database return early and keep what was
// typed. The other outcomes, the rejected dates and the open occurrence as much as success, fall
// through to limpaND, so the note has to be typed again.
void TFDataEntregaND::AtualizarClick()
{
    if (dataVazia() || Recebedor->text().trimmed().isEmpty()) {
        aviso(this, QStringLiteral("Preenchimento Obrigatório dos Campos em Vermelho."));
        Edt_Numero_ND->setFocus();
        return;
    }
    const QDateTime data = QDateTime::fromString(DataEntrega->text(), kFormatoData);
    if (!data.isValid()) {
        // A date typed in part (or one that does not exist) never reaches the database.
        aviso(this, QStringLiteral("Data de Entrega inválida."));
        DataEntrega->setFocus();
        return;
    }
    const int grupo = Edt_Empresa->text().toInt();
    const int numero = Edt_Numero_ND->text().toInt();
    // The fields may have changed since the load; an issue date of another note must not judge
    // this one.
    const bool carregada = m_estado.grupo == grupo && m_estado.numero == numero;
    // The isValid test matters when the note has no issue date, and when both fields are empty:
    // they read as 0 and 0, which equals a reset m_estado.
    if (carregada && m_estado.emissao.isValid() && data < aoMinuto(m_estado.emissao)) {
        informacao(this, QStringLiteral("Data de Entrega menor que a Data de Emissão."));
    } else if (data > QDateTime::currentDateTime()) {
        informacao(this, QStringLiteral("Data de Entrega maior que a Data Atual."));
    } else if (possuiOcorrenciaAberta(grupo, numero)) {
        informacao(this, QStringLiteral("Data de Entrega não foi Atualizada pois a ND possui Ocorrência.\nFavor comunicar ao SAC."));
    } else {
        korv::db::StoredProc grava(FDMDataBase->ADODatabase, QStringLiteral("STORED_ATUALIZA_NOTA_DESPACHO_DATA_ENTREGA"));
        korv::db::Params& params = grava.parameters();
        params.byName(QStringLiteral("@cod_grupoempresa")).value = grupo;
        params.byName(QStringLiteral("@numero_nd")).value = numero;
        params.byName(QStringLiteral("@ext_data_entrega_realizada")).value = data;
        params.byName(QStringLiteral("@ext_recebedor")).value = Recebedor->text().trimmed();
        params.byName(QStringLiteral("@identificacao")).value = Identificacao->text().trimmed();
        params.byName(QStringLiteral("@rg")).value = RG->text().trimmed();
        params.byName(QStringLiteral("@acao_web")).value = QStringLiteral("N");
        params.byName(QStringLiteral("@envio")).value = QStringLiteral("A");
        params.byName(QStringLiteral("@status")).value = QStringLiteral("E");
        params.byName(QStringLiteral("@raiseerror")).value = false;
        grava.execute();
        // The procedure reports a refusal as text in @ret_msg, so a call that returned normally is
        // not yet a success; only an empty message is.
        const QString recusa = params.byName(QStringLiteral("@ret_msg")).asString().trimmed();
        if (!recusa.isEmpty()) {
            MensagemSistema(this, recusa, MB_ICONERROR);
            return;
        }
        informacao(this, QStringLiteral("Data de Entrega Atualizada."));
    }
    limpaND();
}

void TFDataEntregaND::SairClick() { close(); }
