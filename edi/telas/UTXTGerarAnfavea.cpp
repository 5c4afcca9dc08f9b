/*
 * Lets the clerk choose what to export, runs TExportacaoAnfavea on that choice and reports the
 * result. Lookups fill the read-only fields and unlock the generate button; Btn_EnviarClick then
 * saves the fields, turns them into a TFiltroAnfavea and starts the run. The period checkbox
 * decides which lookups are usable, and switching it empties the earlier choice. Lookup dialogs
 * answer through the global RetornoPesquisa variables, so these are cleared before a dialog opens
 * and read right after it closes. When a run ends the button is locked again until the next lookup
 * succeeds.
 */
#include "edi/telas/UTXTGerarAnfavea.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <libpq-fe.h>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "edi/UArquivoFaturaProceda.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/net/Ftp.h"
#include "platform/ui/MaskEdit.h"

namespace {

const QString kSecao = QStringLiteral("Anfavea");

// Read-only unless told otherwise: the party and note fields take their values from a lookup or
// from the ini file, not from typing.
QLineEdit* Edit(QWidget* pai, const char* nome, bool leitura = true)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    return e;
}

QToolButton* Botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    return b;
}

// Reads eight digits as day, month and year, so 05032024 is day 5 of month 3 of 2024. Text that is
// empty, short or impossible, such as 31022024, gives an invalid QDate, not an error.
QDate DataDoPeriodo(const QString& digitos)
{
    return QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
}

}  // namespace

TFTXTGerarAnfavea::TFTXTGerarAnfavea(QWidget* parent) : korv::ui::DialogForm(parent)
{
    // The widget pointers are set by montaTela, so it has to run before the connections.
    // FormCreate comes last because it fills and enables those widgets.
    montaTela();
    AoClicar(SB_PesqClienteCobr1, this, [this] { SB_PesqClienteCobr1Click(); });
    AoClicar(SB_PesqClienteCobr2, this, [this] { SB_PesqClienteCobr2Click(); });
    AoClicar(SB_PesqClienteCobr3, this, [this] { SB_PesqClienteCobr3Click(); });
    AoClicar(SbPesqPagador, this, [this] { SbPesqPagadorClick(); });
    AoClicar(ChBxPeriodo, this, [this] { ChBxPeriodoClick(); });
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);
    FormCreate();
}

void TFTXTGerarAnfavea::montaTela()
{
    setObjectName(QStringLiteral("FTXTGerarAnfavea"));
    setWindowTitle(QStringLiteral("ANFAVEA - Conhecimento"));
    auto* principal = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    Btn_Enviar = new QPushButton(QStringLiteral("&Gerar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QPushButton* b : {Btn_Enviar, Sair}) {
        // Push buttons in a QDialog are auto-default, so without this Enter in a field could press
        // one and start a run or close the screen.
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch();
    principal->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabAnfavea = new QWidget(PageControl);
    TabAnfavea->setObjectName(QStringLiteral("TabAnfavea"));
    auto* campos = new QFormLayout(TabAnfavea);
    ChBxPeriodo = new QCheckBox(QString::fromUtf8("Gerar Todos os Arquivos do Período"), TabAnfavea);
    ChBxPeriodo->setObjectName(QStringLiteral("ChBxPeriodo"));
    campos->addRow(QString(), ChBxPeriodo);
    // Filtro cuts this field's value at positions 0 and 8, so it relies on value() giving the two
    // dates' digits without the slashes and the word between them. A different mask needs
    // different cuts there.
    EdtPeriodo = new korv::ui::MaskEdit(QString::fromUtf8("!99/99/9999 à !99/99/9999;0; "), TabAnfavea);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    campos->addRow(QString::fromUtf8("Período"), EdtPeriodo);
    auto linha = [&](const QString& rotulo, QLineEdit* a, QLineEdit* b, QToolButton* botao) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(b, 1);
        h->addWidget(botao);
        campos->addRow(rotulo, h);
    };
    DBEdtgrp = Edit(TabAnfavea, "DBEdtgrp");
    edtrazaoremetente = Edit(TabAnfavea, "edtrazaoremetente");
    SB_PesqClienteCobr2 = Botao(TabAnfavea, "SB_PesqClienteCobr2");
    linha(QStringLiteral("Remetente"), DBEdtgrp, edtrazaoremetente, SB_PesqClienteCobr2);
    DBECNPJDest = Edit(TabAnfavea, "DBECNPJDest");
    edtrazaodestinatario = Edit(TabAnfavea, "edtrazaodestinatario");
    SB_PesqClienteCobr3 = Botao(TabAnfavea, "SB_PesqClienteCobr3");
    linha(QString::fromUtf8("Destinatário"), DBECNPJDest, edtrazaodestinatario, SB_PesqClienteCobr3);
    DbEdtPagadorCNPJ = Edit(TabAnfavea, "DbEdtPagadorCNPJ");
    EdtRazaoPagador = Edit(TabAnfavea, "EdtRazaoPagador");
    SbPesqPagador = Botao(TabAnfavea, "SbPesqPagador");
    linha(QStringLiteral("Pagador"), DbEdtPagadorCNPJ, EdtRazaoPagador, SbPesqPagador);
    EdtGrupo = Edit(TabAnfavea, "EdtGrupo");
    EdtGrupo->setMaximumWidth(60);
    edtND = Edit(TabAnfavea, "edtND");
    SB_PesqClienteCobr1 = Botao(TabAnfavea, "SB_PesqClienteCobr1");
    linha(QStringLiteral("ND"), EdtGrupo, edtND, SB_PesqClienteCobr1);
    PageControl->addTab(TabAnfavea, QStringLiteral("ANFAVEA"));

    TabLog = new QWidget(PageControl);
    TabLog->setObjectName(QStringLiteral("TabLog"));
    auto* log = new QVBoxLayout(TabLog);
    mmLog = new QPlainTextEdit(TabLog);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    log->addWidget(mmLog);
    PageControl->addTab(TabLog, QStringLiteral("LOG"));
    principal->addWidget(PageControl);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    principal->addWidget(StatusBar);
    resize(640, 330);
}

QString TFTXTGerarAnfavea::ArquivoIniAnfavea()
{
    return QDir(PastaConfiguracao()).filePath(QStringLiteral("Anfavea.ini"));
}

// Starts locked in single-note mode, which matches the unchecked box. The button is then unlocked
// by the mere presence of the ini file, whatever its values, so a saved choice can be run again
// without a new lookup.
void TFTXTGerarAnfavea::FormCreate()
{
    Btn_Enviar->setEnabled(false);
    HabilitaPeriodo(false);
    StatusBar->clearMessage();
    if (QFileInfo::exists(ArquivoIniAnfavea())) {
        LeIni();
        Btn_Enviar->setEnabled(true);
    }
}

// Restores the choice saved by the last run; the dates of the period are not among the keys and
// have to be typed again. The parties are set after the mode switch because ChBxPeriodoClick
// empties them. A switch also empties the group and note set just before it, which a period does
// not use.
void TFTXTGerarAnfavea::LeIni()
{
    const ArquivoIni ini(ArquivoIniAnfavea());
    auto le = [&](const char* chave) { return ini.le(kSecao, QString::fromLatin1(chave), QString()); };
    EdtGrupo->setText(le("GRUPO"));
    edtND->setText(le("ND"));
    // Acts just when the saved mode differs from the box: a saved S with the box unchecked checks
    // it and runs the handler by hand to swap the lookups. A missing key reads as empty text and
    // counts as single-note mode.
    if ((le("PERIODO") == QLatin1String("S")) != ChBxPeriodo->isChecked()) {
        ChBxPeriodo->setChecked(!ChBxPeriodo->isChecked());
        ChBxPeriodoClick();
    }
    DbEdtPagadorCNPJ->setText(le("CNPJPAGADOR"));
    EdtRazaoPagador->setText(le("RAZAOPAGADOR"));
    DBECNPJDest->setText(le("CNPJDEST"));
    edtrazaodestinatario->setText(le("RAZAODEST"));
    DBEdtgrp->setText(le("CNPJREM"));
    edtrazaoremetente->setText(le("RAZAOREM"));
}

// Writes the same keys that LeIni reads, so a key renamed here must be renamed there as well. It
// has to be called before a run ends, since the end of the run empties most of these fields.
void TFTXTGerarAnfavea::GravaIni()
{
    ArquivoIni ini(ArquivoIniAnfavea());
    const std::pair<const char*, QString> chaves[] = {
        {"GRUPO", EdtGrupo->text()},
        {"ND", edtND->text()},
        {"PERIODO", ChBxPeriodo->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
        {"CNPJPAGADOR", DbEdtPagadorCNPJ->text()},
        {"RAZAOPAGADOR", EdtRazaoPagador->text()},
        {"CNPJDEST", DBECNPJDest->text()},
        {"RAZAODEST", edtrazaodestinatario->text()},
        {"CNPJREM", DBEdtgrp->text()},
        {"RAZAOREM", edtrazaoremetente->text()},
    };
    for (const auto& [chave, valor] : chaves)
        ini.grava(kSecao, QString::fromLatin1(chave), valor);
}

// Clears the parties' fields but those of `exceto` (and its name).
void TFTXTGerarAnfavea::LimpaPartes(QLineEdit* exceto)
{
    const std::pair<QLineEdit*, QLineEdit*> partes[] = {
        {DBEdtgrp, edtrazaoremetente}, {DBECNPJDest, edtrazaodestinatario}, {DbEdtPagadorCNPJ, EdtRazaoPagador}};
    // The match is on the CNPJ edit: passing DBECNPJDest keeps the recipient and empties sender
    // and payer, while nullptr matches no pair and empties all three.
    for (const auto& [cnpj, nome] : partes)
        if (cnpj != exceto) {
            cnpj->clear();
            nome->clear();
        }
}

// The old choice is dropped before the lookup opens, so cancelling leaves empty fields and a
// locked button instead of the former note.
void TFTXTGerarAnfavea::SB_PesqClienteCobr1Click()
{
    mmLog->clear();
    EdtGrupo->clear();
    edtND->clear();
    EdtPeriodo->clear();
    LimpaPartes(nullptr);
    // The answers are global, so a value left by an earlier lookup would make a cancelled dialog
    // look like a choice.
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFPesqComplexaNotaDespacho"), true);
    if (RetornoPesquisa1.trimmed().isEmpty() || RetornoPesquisa2.trimmed().isEmpty()) {
        DBEdtgrp->clear();
        DBECNPJDest->clear();
        Btn_Enviar->setEnabled(false);
        MensagemTitulo(this, QString::fromUtf8("ND Não cadastrada."), QStringLiteral("Aviso"), MB_ICONWARNING);
        return;
    }
    EdtGrupo->setText(RetornoPesquisa1.trimmed());
    edtND->setText(RetornoPesquisa2.trimmed());
    // A note is identified by number and group together. The columns must stay in the order of the
    // list below, because the values are placed by index; coalesce turns database nulls into empty
    // text, as does a note without a row.
    korv::db::ResultPtr nota = FDMDataBase->ADODatabase->run(
        QStringLiteral("select coalesce(rem_cod_cnpj_cpf, ''), coalesce(rem_nome, ''), coalesce(dest_cod_cnpj_cpf, ''), "
                       "coalesce(dest_nome, '') from dbo.nota_despacho where numero_nd = :nd and cod_grupoempresa = :g"),
        {edtND->text().toInt(), EdtGrupo->text().toInt()});
    const QList<QLineEdit*> campos{DBEdtgrp, edtrazaoremetente, DBECNPJDest, edtrazaodestinatario};
    for (int i = 0; i < campos.size(); ++i)
        campos[i]->setText(PQntuples(nota.get()) > 0 ? QString::fromUtf8(PQgetvalue(nota.get(), 0, i)) : QString());
    Btn_Enviar->setEnabled(true);
    EdtPeriodo->clear();
}

// Shared by the sender, recipient and payer lookups. Picking one party empties the other two and
// the note, so a period is filtered by one party at a time. The typed period is kept, which lets
// the clerk change the party without entering the dates again.
void TFTXTGerarAnfavea::PesquisaParte(const QString& titulo, const QString& rotuloNome, QLineEdit* cnpj,
                                      QLineEdit* nome)
{
    mmLog->clear();
    EdtGrupo->clear();
    edtND->clear();
    LimpaPartes(cnpj);
    ConfigPesqComplexa config;
    config.titulo = titulo;
    config.tabela = QStringLiteral("CLIENTE");
    config.colunas = QStringLiteral("CODIGO_CNPJ_CPF, NOME");
    config.campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME");
    config.campoChave = QStringLiteral("CODIGO_CNPJ_CPF");
    config.ordem = QStringLiteral("NOME");
    // This order decides which global gets what: the CNPJ arrives in RetornoPesquisa1 and the name
    // in RetornoPesquisa2.
    config.retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")};
    config.mostraFiltros = false;
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = TFPesqComplexa::CriaPesqComplexa(this, config);
    dialogo->DefineEditsVisiveis({QStringLiteral("CNPJ"), rotuloNome});
    MostraFormulario(dialogo, true);
    // A cancelled lookup leaves this party's former text on the screen but locks the button until
    // a lookup succeeds.
    if (RetornoPesquisa1.trimmed().isEmpty()) {
        Btn_Enviar->setEnabled(false);
        return;
    }
    cnpj->setText(RetornoPesquisa1.trimmed());
    nome->setText(RetornoPesquisa2.trimmed());
    Btn_Enviar->setEnabled(true);
}

void TFTXTGerarAnfavea::SB_PesqClienteCobr2Click()
{
    PesquisaParte(QStringLiteral("Pesquisa de Remetente"), QStringLiteral("Nome do Remetente"), DBEdtgrp,
                  edtrazaoremetente);
}

void TFTXTGerarAnfavea::SB_PesqClienteCobr3Click()
{
    PesquisaParte(QString::fromUtf8("Pesquisa de Destinatário"), QString::fromUtf8("Nome do Destinatário"),
                  DBECNPJDest, edtrazaodestinatario);
}

void TFTXTGerarAnfavea::SbPesqPagadorClick()
{
    PesquisaParte(QStringLiteral("Pesquisa de Pagador     "), QString::fromUtf8("Nome do Destinatário"),
                  DbEdtPagadorCNPJ, EdtRazaoPagador);
}

// Reads the state of the box and does not flip it, because LeIni also calls this after setting the
// box itself.
void TFTXTGerarAnfavea::ChBxPeriodoClick()
{
    mmLog->clear();
    EdtGrupo->clear();
    edtND->clear();
    EdtPeriodo->clear();
    LimpaPartes(nullptr);
    HabilitaPeriodo(ChBxPeriodo->isChecked());
}

// The period and the parties' lookups, or the one note's lookup.
void TFTXTGerarAnfavea::HabilitaPeriodo(bool periodo)
{
    EdtPeriodo->setEnabled(periodo);
    for (QToolButton* b : {SB_PesqClienteCobr2, SB_PesqClienteCobr3, SbPesqPagador})
        b->setEnabled(periodo);
    SB_PesqClienteCobr1->setEnabled(!periodo);
}

TFiltroAnfavea TFTXTGerarAnfavea::Filtro() const
{
    TFiltroAnfavea f;
    f.periodo = ChBxPeriodo->isChecked();
    // With 0503202420032024 the first eight digits give day 5 and the next eight give day 20 of
    // the same month. In single-note mode the field is empty and both dates are invalid.
    const QString periodo = EdtPeriodo->value();
    f.inicio = DataDoPeriodo(periodo.left(8));
    f.fim = DataDoPeriodo(periodo.mid(8, 8));
    f.cnpjRemetente = DBEdtgrp->text();
    f.nomeRemetente = edtrazaoremetente->text();
    f.cnpjDestinatario = DBECNPJDest->text();
    f.nomeDestinatario = edtrazaodestinatario->text();
    f.cnpjPagador = DbEdtPagadorCNPJ->text();
    // Empty text converts to 0, so a period run carries group 0 and note 0.
    f.grupo = EdtGrupo->text().trimmed().toInt();
    f.nd = edtND->text().trimmed().toInt();
    return f;
}

void TFTXTGerarAnfavea::Btn_EnviarClick()
{
    const bool enviar = MensagemSistema(this, QStringLiteral("Deseja enviar o(s) arquivo(s) para a Toyota?"),
                                        MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (enviar)
        MensagemTitulo(this, QString::fromUtf8("Certifique-se que você está conectado à internet."),
                       QStringLiteral("Aviso"));
    // The fields are saved and copied into the filter before the run, because the Termina object
    // below empties them on the way out.
    GravaIni();
    mmLog->clear();
    const TFiltroAnfavea filtro = Filtro();
    CursorEspera espera;
    TFVerAndamento andamento(this, QStringLiteral("Gerando arquivos de EDI..."), false);
    andamento.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (enviar)
        andamento.setLabelText(QStringLiteral("Aguarde... Conectando no FTP da Toyota e enviando arquivos..."));
    andamento.show();
    TExportacaoAnfavea exportacao(*FDMDataBase->ADODatabase);
    exportacao.Progresso = [&](int feitos, int total) {
        andamento.setMaximum(total);
        andamento.setValue(feitos);
    };
    // Called with the path of a file to send; it returns the transfer's error to the exporter. The
    // configuration is built anew at each call, and active and text mode are forced over whatever
    // the section holds.
    exportacao.Envia = [](const QString& caminho) {
        korv::net::ConfigFtp config = ConfigFtpDaSecao(QStringLiteral("FTP_ANFAVEA"), "KORVELTA_FTP_ANFAVEA_SENHA");
        config.ativo = true;
        config.ascii = true;
        return korv::net::EnviaArquivoFtp(config, {QStringLiteral("/env")}, caminho).erro;
    };
    // The end of the run comes whatever happened: the fields are given back cleared.
    struct Termina {
        TFTXTGerarAnfavea* tela;
        TFVerAndamento& andamento;
        // Being declared after andamento, this object is destroyed first, so the window it closes
        // still exists. It runs once the result messages have been answered, or during unwinding
        // if Gera throws.
        ~Termina()
        {
            andamento.close();
            tela->PageControl->setCurrentWidget(tela->TabLog);
            tela->Btn_Enviar->setEnabled(false);
            for (QLineEdit* e : {tela->EdtGrupo, tela->edtND, tela->DBEdtgrp, tela->edtrazaoremetente,
                                 tela->DBECNPJDest, tela->edtrazaodestinatario})
                e->clear();
            tela->StatusBar->clearMessage();
            tela->EdtPeriodo->clear();
        }
    } termina{this, andamento};
    // Kept in a member so that UltimoResultado can still give it after the run. If Gera throws,
    // the previous result stays.
    m_resultado = exportacao.Gera(filtro, enviar, UsuarioLogadoCurto);
    for (const QString& linha : m_resultado.log)
        mmLog->appendPlainText(linha);
    // There are three outcomes: at least one file, notes found but no file made, and no notes
    // found at all.
    if (!m_resultado.arquivos.isEmpty()) {
        QString texto = QString::fromUtf8("Arquivo(s) Gerado(s) com Sucesso no diretório ") +
                        QDir::toNativeSeparators(QDir::cleanPath(m_resultado.pasta));
        // The text about sending needs every file to have gone: with 3 generated and 2 sent, the
        // clerk gets the plain wording and has to look at the log.
        texto += enviar && m_resultado.enviados.size() == m_resultado.arquivos.size()
                     ? QStringLiteral("\re enviado(s) para o ftp da Toyota com sucesso!!!")
                     : QStringLiteral(" com sucesso!!!");
        texto += QStringLiteral("\r") +
                 QString::fromUtf8("Caso tenha ocorrido algum erro, verifique na aba Log os Arquivos que não foram gerados.");
        MensagemSistema(this, texto);
    } else if (m_resultado.notas > 0) {
        MensagemSistema(this, QString::fromUtf8("Nenhum arquivo foi gerado. Verifique na aba Log os motivos."),
                        MB_ICONWARNING);
    } else {
        MensagemSistema(this, QString::fromUtf8("A pesquisa não retornou nenhum resultado!!! Nenhum arquivo foi gerado..."));
    }
    if (mmLog->toPlainText().isEmpty())
        mmLog->appendPlainText(QStringLiteral("Todos os arquivos foram gerados com sucesso!!!"));
}
