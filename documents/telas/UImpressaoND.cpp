/*
 * Prints one ND, either from the dialog or with the dialog built but never shown. CriaImpressaoND
 * hands over the caller's open datasets and options, and ImprimirClick drives the rest: simple
 * refusals, one query that brings the database's rules and checks together, then one of several
 * routes (web PDF, lines built by the server, a report definition or text composed here). The
 * routes leave their results in shared members: TextoNFs feeds the labels printed afterwards, and
 * PedeListagem, raised while the texts are built, opens the listing once the note is out.
 */
#include "documents/telas/UImpressaoND.h"

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "documents/UChecagensImpressaoND.h"
#include "platform/report/UPortaImpressao.h"
#include "documents/UTextoND.h"
#include "documents/UTextosND.h"
#include "documents/telas/UConfigImpressao.h"
#include "documents/telas/UEtiquetasImpressaoND.h"
#include "documents/telas/URelListagem_NF_Cubagem.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/net/Transferencia.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

korv::db::Connection& ConexaoImpressao() { return *FDMDataBase->ADODatabase; }

bool Configurado(const char* papel, int grupo)
{
    return ConexaoImpressao().queryValue(QStringLiteral("select dbo.grupo_impressao_configurado(:papel, :grp)"),
                                {QLatin1String(papel), grupo}).toBool();
}

// A column the dataset does not have reads as empty text, like a missing value.
QString CampoTexto(const korv::db::Dataset& dataset, const char* nome)
{
    const korv::db::Field* campo = dataset.findField(QLatin1String(nome));
    return campo ? campo->asString() : QString();
}

// The layout chosen in the workstation's settings: 2 for the delivery-place form.
int ModeloConfigurado()
{
    const QString modelo = LeIni(QStringLiteral("IMPRESSO"), QStringLiteral("ND"));
    if (modelo == QLatin1String("LOCAL DE ENTREGA"))
        return 2;
    // The result is an index into CbFormulario: no setting gives 0, shown as "Modelo 1", and any
    // other text gives 1, "Modelo 2".
    return modelo.isEmpty() ? 0 : 1;
}

}  // namespace

// Returns the NF numbers in the dataset's own order, or an empty list when it is null or closed.
// Controls are disabled so the grid does not follow the walk, and the cursor ends on the first
// row, not on the row where the caller had it.
QStringList NumerosNotasFiscais(korv::db::Dataset* nfs)
{
    QStringList numeros;
    if (!nfs || !nfs->isActive())
        return numeros;
    nfs->disableControls();
    for (nfs->first(); !nfs->eof(); nfs->next())
        numeros << nfs->fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).asString();
    nfs->first();
    nfs->enableControls();
    return numeros;
}

TFImpressaoND::TFImpressaoND(QWidget* parent) : QDialog(parent)
{
    montaTela();
}

void TFImpressaoND::montaTela()
{
    setObjectName(QStringLiteral("FImpressaoND"));
    setWindowTitle(QStringLiteral("Impressão de ND"));
    auto* layout = new QVBoxLayout(this);
    auto* grupoBox = new QGroupBox(QStringLiteral("Dados para Impressão"), this);
    auto* campos = new QFormLayout(grupoBox);
    // Creates a text box with its object name and label and adds it as the next row, so the order
    // of the calls below is the order on the screen.
    const auto edit = [&](const char* nome, const QString& rotulo, bool leitura) {
        auto* e = new QLineEdit(grupoBox);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(leitura);
        campos->addRow(rotulo, e);
        return e;
    };
    EdtGrupo = edit("EdtGrupo", QStringLiteral("Grupo"), true);
    EdtNumero = edit("EdtNumero", QStringLiteral("Número"), true);
    EdtPorta = edit("EdtPorta", QStringLiteral("Porta de Impressão"), false);
    EdtCopia = edit("EdtCopia", QStringLiteral("Cópias"), false);
    EdtCopia->setText(QStringLiteral("1"));
    // The validator limits typing but still lets the box be left empty, so NumeroCopias checks the
    // text again at print time.
    EdtCopia->setValidator(new QIntValidator(1, 99, EdtCopia));
    CbFormulario = new QComboBox(grupoBox);
    CbFormulario->setObjectName(QStringLiteral("CbFormulario"));
    CbFormulario->addItems({QStringLiteral("Modelo 1"), QStringLiteral("Modelo 2"), QStringLiteral("Modelo 3")});
    campos->addRow(QStringLiteral("Modelo de Impressão"), CbFormulario);
    layout->addWidget(grupoBox);
    Imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    layout->addWidget(Imprimir);
    connect(Imprimir, &QPushButton::clicked, this, &TFImpressaoND::ImprimirClick);
}

// The group and number are read back from the read-only boxes, which must therefore be filled
// before a print starts; text that is not a number gives 0.
int TFImpressaoND::grupo() const { return EdtGrupo->text().toInt(); }
int TFImpressaoND::numero() const { return EdtNumero->text().toInt(); }
QString TFImpressaoND::campo(const char* nome) const { return DadosND ? CampoTexto(*DadosND, nome) : QString(); }

// While a question or an error is up, the calling screen takes no input.
int TFImpressaoND::mensagemComDonoParado(const QString& texto, int flags)
{
    // FormDono is the window that opened the dialog. It must be enabled again before returning, or
    // the operator would be left with a dead screen.
    if (FormDono)
        FormDono->setEnabled(false);
    const int resposta = MensagemSistema(this, texto, flags);
    if (FormDono)
        FormDono->setEnabled(true);
    return resposta;
}

bool TFImpressaoND::pergunta(const QString& texto)
{
    return mensagemComDonoParado(texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TFImpressaoND::erro(const QString& texto)
{
    mensagemComDonoParado(texto, MB_ICONERROR);
}

// Works through the refusals from the cheapest to the dearest, so the database is asked only when
// the copies and the ND's status are in order. The route is then chosen by the first condition
// that matches; the order of the tests is part of the rule.
void TFImpressaoND::ImprimirClick()
{
    // Filled in before a route reads the box, because each later use takes the port straight from
    // its text.
    if (EdtPorta->text().trimmed().isEmpty())
        EdtPorta->setText(QStringLiteral("C:\\LPT1"));
    if (NumeroCopias() == 0) {
        erro(QStringLiteral("Informe o número de cópias, de 1 a 99!"));
        return;
    }
    if (campo("STATUS") == QLatin1String("C")) {
        erro(QStringLiteral("Não é possível imprimir Nota de Despacho Cancelada!"));
        return;
    }
    // Besides the returned answers, this call fills m_valorDaNota and CnpjPagador for the steps
    // that follow.
    const PreviaImpressao previa = LePrevia();
    if (!previa.recusa.isEmpty()) {
        MensagemSistema(this, previa.recusa, MB_ICONINFORMATION);
        return;
    }
    // Either condition is enough: the A5 setting sends even a `faturista` to the NDe, and other
    // users go there whatever the size. ChecagensImpressao is not reached on this route.
    if (LeIni(QStringLiteral("DACTE"), QStringLiteral("TAMANHO")).trimmed() == QLatin1String("A5") || !previa.faturista) {
        ImprimeNDe();
        return;
    }
    // Needs both the "C" type on the ND and the logged group's configuration; otherwise the ND
    // goes on to the checks.
    if (campo("TIPO_ND_CTRC") == QLatin1String("C") && previa.linhasServidor) {
        ImprimeRelNDRio(EdtPorta->text());
        return;
    }
    if (!ChecagensImpressao(previa))
        return;
    // The dialog can stay open after a print, so a second click must not inherit the requests of
    // the first.
    PedeListagem = false;
    PedeComplementares = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Covers the early return below and an exception; the normal path dismisses it and restores
    // the cursor by hand.
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // This route prints its own labels inside ImprimeLinhasServidor, so it leaves before
    // PreparaEtiqueta and without closing the dialog.
    if (LeIni(QStringLiteral("IMPRESSO"), QStringLiteral("NDNOVA")) == QLatin1String("1")) {
        ImprimeRelNDNovoModelo();
        return;
    }
    // When a group is configured for both reports, ICB wins.
    if (previa.crystalIcb)
        ImprimeRelatorio(QStringLiteral("ICB.rpt"));
    else if (previa.crystalMinuta)
        ImprimeRelatorio(QStringLiteral("Minuta.rpt"));
    else
        ImprimeTextoLocal();
    // Must come after the note: the branches above build the TextoNFs that the labels carry.
    PreparaEtiqueta();
    // Dismissed first, since the guard would otherwise restore the cursor a second time. The wait
    // cursor has to be gone before the listing opens.
    cursor.dismiss();
    QApplication::restoreOverrideCursor();
    if (PedeListagem)
        AbreListagem();
    close();
}

// Gathers the permission, the user's role, the group's routes, the values rule and the NF checks
// in a single round trip. The NFs on the screen travel as JSON, so the checks see the rows as the
// dataset holds them.
TFImpressaoND::PreviaImpressao TFImpressaoND::LePrevia()
{
    QList<NFChecagem> nfs;
    if (DadosNF && DadosNF->isActive()) {
        DadosNF->disableControls();
        for (DadosNF->first(); !DadosNF->eof(); DadosNF->next())
            nfs.append({DadosNF->fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).asString(),
                        DadosNF->fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).asCurrency()});
        if (!DadosNF->isEmpty())
            DadosNF->first();
        DadosNF->enableControls();
    }
    // A closed or absent dataset counts as no cubage rows.
    const int cubagens = DadosCubagem && DadosCubagem->isActive() ? DadosCubagem->recordCount() : 0;
    const QDateTime emissao = DadosND ? DadosND->fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime() : QDateTime();
    korv::db::Dataset consulta(
        &ConexaoImpressao(),
        QStringLiteral("select p.ret_msg, %1 as faturista, dbo.grupo_impressao_configurado('LINHAS_SERVIDOR', :logado) as linhas, "
                       "dbo.grupo_impressao_configurado('CRYSTAL_ICB', :grp) as icb, "
                       "dbo.grupo_impressao_configurado('CRYSTAL_MINUTA', :grp2) as minuta, "
                       "dbo.getimprimirvalor(:grp3, :nd) as valor, c.cnpj_pagador, c.aviso, c.linha_nf, c.recusa "
                       "from dbo.stored_permite_imprimir_nd(:grp4, :nd2) p, "
                       "dbo.checagens_impressao_nd(:grp5, :nd3, cast(:nfs as jsonb), :cubagens, cast(:emissao as timestamp), "
                       ":conteudo, :sigla, :remetente, :destinatario, :preemissao, :logado2, :usuario) c")
            .arg(ExpressaoFaturistaSql()));
    // Values are bound by position, which is why repeated arguments have numbered names such as
    // :grp2. The role expression replaces %1, ahead of :logado, so its values must open the list;
    // a placeholder added to the SQL needs its value at the same place here.
    QVariantList valores = ValoresExpressaoFaturista(QString());
    valores << GrupoEmpresaLogado << grupo() << grupo() << grupo() << numero() << grupo() << numero() << grupo() << numero()
            << NFsJson(nfs) << cubagens << (emissao.isValid() ? QVariant(emissao) : QVariant()) << campo("CONTEUDO").trimmed()
            << campo("SIGLA_GRUPOEMPRESA").trimmed() << campo("REM_COD_CNPJ_CPF") << campo("DEST_COD_CNPJ_CPF")
            << campo("PREEMISSAO") << GrupoEmpresaLogado << UsuarioLogadoCurto.trimmed();
    consulta.setParamValues(valores);
    consulta.open();
    PreviaImpressao previa;
    previa.recusa = consulta.fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
    previa.faturista = GuardaFaturista(consulta.fieldByName(QStringLiteral("faturista")).value());
    previa.linhasServidor = consulta.fieldByName(QStringLiteral("linhas")).asBoolean();
    previa.crystalIcb = consulta.fieldByName(QStringLiteral("icb")).asBoolean();
    previa.crystalMinuta = consulta.fieldByName(QStringLiteral("minuta")).asBoolean();
    // Kept so that ImprimeValores can answer without another query.
    m_valorDaNota = consulta.fieldByName(QStringLiteral("valor")).asBoolean();
    CnpjPagador = consulta.fieldByName(QStringLiteral("cnpj_pagador")).asString();
    previa.aviso = consulta.fieldByName(QStringLiteral("aviso")).asString().trimmed();
    previa.recusaChecagem = consulta.fieldByName(QStringLiteral("recusa")).asString().trimmed();
    const korv::db::Field& linha = consulta.fieldByName(QStringLiteral("linha_nf"));
    // -1 means the refusal points at no particular NF, since 0 is a real row.
    previa.linhaNF = linha.isNull() ? -1 : linha.asInteger();
    return previa;
}

// Shows what LePrevia found and returns whether the print may go on. A warning alone does not stop
// it; a refusal does.
bool TFImpressaoND::ChecagensImpressao(const PreviaImpressao& previa)
{
    if (!previa.aviso.isEmpty())
        MensagemSistema(this, previa.aviso, MB_ICONWARNING);
    if (previa.recusaChecagem.isEmpty())
        return true;
    // The database counts rows from 0 and setRecNo from 1: `linha_nf` 2 selects the third NF. The
    // move comes before the message so the grid already shows the row in question.
    if (previa.linhaNF >= 0 && DadosNF && DadosNF->isActive())
        DadosNF->setRecNo(previa.linhaNF + 1);
    erro(previa.recusaChecagem);
    return false;
}

// Composes the note on this workstation: service checks, the ND's record, the NF and cubage texts,
// then the bytes for the port. The operator may be asked questions while the texts are built.
void TFImpressaoND::ImprimeTextoLocal()
{
    DadosChecagemND dados;
    dados.grupo = grupo();
    dados.numero = numero();
    dados.temServico = !campo("EXT_ID_SERVICO").trimmed().isEmpty();
    ConsisteServicoND(ConexaoImpressao(), dados);
    CalculaServicoExternoND(ConexaoImpressao(), dados);
    // Keep this read below the two service calls, so that anything they store for the ND is in the
    // record that gets printed.
    const RegistroImpressaoND registro = LeRegistroImpressaoND(ConexaoImpressao(), grupo(), numero());
    // Debug mode overrides the chosen layout with index 2, "Modelo 3".
    if (ModoDebug)
        CbFormulario->setCurrentIndex(2);
    const QStringList numeros = NumerosNotasFiscais(DadosNF);
    const auto perguntaOperador = [this](const QString& texto) { return pergunta(texto); };
    // PedeListagem goes in and comes back out here, and again with the cubage text, so the second
    // builder knows whether a listing was already requested.
    const TextosNFsND textos = MontaTextoNFs(numeros, PedeListagem, perguntaOperador);
    TextoNFs = textos.textoNFs;
    TextoObservacao = textos.linhaNFs;
    PedeListagem = textos.listagem;
    QList<LinhaCubagemImpressao> linhas;
    if (DadosCubagem && DadosCubagem->isActive())
        for (DadosCubagem->first(); !DadosCubagem->eof(); DadosCubagem->next())
            linhas.append({CampoTexto(*DadosCubagem, "SIG_CUBAGEM"), CampoTexto(*DadosCubagem, "COMPRIMENTO"),
                           CampoTexto(*DadosCubagem, "ALTURA"), CampoTexto(*DadosCubagem, "LARGURA"),
                           CampoTexto(*DadosCubagem, "QTDE_VOLUME")});
    const TextoCubagemND cubagem = MontaTextoCubagem(linhas, PedeListagem, perguntaOperador);
    TextoCubagem = cubagem.texto;
    PedeListagem = cubagem.pedeListagem;
    PedeComplementares = cubagem.pedeComplementares;
    OpcoesTextoND opcoes;
    // The index in the combo is the layout number handed to the text builder, so the order of its
    // items matters.
    opcoes.modelo = CbFormulario->currentIndex();
    opcoes.comValores = ImprimeValores();
    opcoes.tipoDocumento = TipoDocumento;
    opcoes.textoNFs = TextoNFs;
    opcoes.textoObservacao = TextoObservacao;
    opcoes.textoCubagem = TextoCubagem;
    opcoes.agora = QDateTime::currentDateTime();
    const TextoImpressoND texto = ImprimeTextoND(registro, opcoes);
    // The layout step returns its own observation text, which replaces the one built from the NFs.
    TextoObservacao = texto.observacao;
    // An empty record writes nothing to the port; avisaImpressao then gets a default result
    // instead of a port's answer.
    const ResultadoImpressao resultado = registro.vazio() ? ResultadoImpressao{} : EscrevePorta(EdtPorta->text(), copias(texto.bytes));
    if (!avisaImpressao(resultado))
        return;  // a port that failed is not remembered for the reprint
    GravaIni(QStringLiteral("IMPRESSO"), QStringLiteral("REIMPRIME"), EdtPorta->text());
}

// Prints the note from a report definition downloaded to the system folder. The NF numbers are
// passed as formulas, and the ND's key as parameters with which the report finds its data.
void TFImpressaoND::ImprimeRelatorio(const QString& relatorio)
{
    const QString caminho = CaminhoPastaSistema(relatorio);
    if (!BaixaRelatorio(caminho))
        return;
    TextoNFs.clear();
    QString notaParada;
    if (DadosNF && DadosNF->isActive()) {
        int linha = 0;
        for (DadosNF->first(); !DadosNF->eof(); DadosNF->next(), ++linha) {
            // Holds the last number read, including the one that stops the loop. NFs 10, 11 and 12
            // give the list "10-11-12-" and leave 12 here.
            notaParada = DadosNF->fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).asString().trimmed();
            // Rows count from 0, so the first fourteen NFs enter the list. The fifteenth brings
            // the question about the listing and ends the walk, whatever the answer.
            if (linha == 14) {
                PedeListagem = pergunta(kPerguntaListagemNFs);
                break;
            }
            TextoNFs += notaParada + QLatin1Char('-');
        }
    }
    try {
        korv::report::Relatorio rel(korv::report::CarregaDefinicao(caminho));
        // The two kinds of report name their NF formula differently, and the MINUTA_VIEW one also
        // takes the number where the walk stopped.
        if (Configurado("MINUTA_VIEW", grupo()))
            DefineFormulasCrystal(rel, {QStringLiteral("NFS=") + TextoNFs, QStringLiteral("NF_NotaFiscal=") + notaParada});
        else
            DefineFormulasCrystal(rel, {QStringLiteral("Notas_Fiscais=") + TextoNFs});
        rel.defineParametro(QStringLiteral("cod_grupoempresa"), grupo());
        rel.defineParametro(QStringLiteral("numero_nd"), numero());
        ExecutaCrystal(rel, SaidaRelatorio::Impressora);
    } catch (const std::exception& falha) {
        MensagemSistema(this, QString::fromUtf8(falha.what()), MB_ICONERROR);
    }
}

// Fetches the XML and the PDF from the web server and prints the PDF. A missing XML is only a
// warning, but an answer that is not XML ends the print before the PDF is requested.
void TFImpressaoND::ImprimeNDe()
{
    const QString pasta = CaminhoPastaSistema(QStringLiteral("NDe"));
    QDir().mkpath(pasta);
    // Group 5 and number 1234 give "5-1234", the base name of both files, so a new print of the
    // same ND targets the same paths.
    const QString chave = QStringLiteral("%1-%2").arg(grupo()).arg(numero());
    const QString consulta = QStringLiteral("?session=%1&nd=%2&grp=%3");
    const QString xml = pasta + QStringLiteral("/") + chave + QStringLiteral(".xml");
    QString falha;
    if (BaixaArquivo(ServidorWebFabricante() + QStringLiteral("KorvCtrl/cte/nde.aspx") +
                         consulta.arg(SessaoWebUsuario()).arg(numero()).arg(grupo()),
                     xml, &falha)) {
        QFile arquivo(xml);
        const QString texto = arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()).trimmed() : QString();
        // The server may send its error as plain text in place of the document, so the start of
        // the content tells them apart, not the success of the download.
        if (!texto.startsWith(QLatin1String("<?xml"))) {
            // The CT-e namespace prefix of the answer is left out of what the operator reads.
            const QString prefixo = QStringLiteral("http://www.portalfiscal.inf.br/cte:");
            QString mensagem = texto;
            if (const int posicao = mensagem.indexOf(prefixo); posicao >= 0)
                mensagem.remove(posicao, prefixo.size());
            erro(QStringLiteral("Verifique o seguinte erro: ") + mensagem);
            return;
        }
    } else {
        // The PDF is still tried; the operator learns the XML is missing.
        MensagemSistema(this, QStringLiteral("Não foi possível baixar o XML da NDe: ") + falha, MB_ICONWARNING);
    }
    const QString pdf = pasta + QStringLiteral("/") + chave + QStringLiteral(".pdf");
    bool impresso = BaixaArquivo(ServidorWebFabricante() + QStringLiteral("KorvCtrl/cte/dande.aspx") +
                                     consulta.arg(SessaoWebUsuario()).arg(numero()).arg(grupo()),
                                 pdf);
    // Each copy is a separate print of the file, and the first failure stops the rest. A failed
    // download skips the loop, so one message below serves both cases.
    for (int copia = 0; impresso && copia < NumeroCopias(); ++copia)
        impresso = ImprimeDocumento(pdf);
    if (!impresso)
        erro(QStringLiteral("Não foi possível imprimir o DANDE!"));
    PreparaEtiqueta();
}

// Prints lines already laid out by a database function. The newer layout also needs the NF texts
// built here and the values choice; the other one takes just the ND's key.
void TFImpressaoND::ImprimeLinhasServidor(const QString& porta, bool novoModelo)
{
    korv::db::Dataset linhas(FDMDataBase->ADODatabase, QString());
    if (novoModelo) {
        const TextosNFsND textos = MontaTextoNFs(NumerosNotasFiscais(DadosNF), PedeListagem, [this](const QString& t) { return pergunta(t); });
        TextoNFs = textos.textoNFs;
        TextoObservacao = textos.linhaNFs;
        linhas.setSql(QStringLiteral("select linha from dbo.stored_retorna_relnd_novo_modelo(:grp, :nd, :valor, :nfs, :obs)"));
        linhas.setParamValues({grupo(), numero(), ImprimeValores(), TextoNFs, TextoObservacao});
    } else {
        linhas.setSql(QStringLiteral("select linha from dbo.stored_retorna_relnd_rio(:grp, :nd)"));
        linhas.setParamValues({grupo(), numero()});
    }
    linhas.open();
    QString texto;
    for (linhas.first(); !linhas.eof(); linhas.next())
        texto += linhas.field(0).asString() + QStringLiteral("\r\n");
    // The lines are joined with CR LF and converted to Windows-1252 before the copies are made, so
    // the repetition works on the final bytes.
    avisaImpressao(EscrevePorta(porta, copias(korv::net::ParaWindows1252(texto))));
    // Labels belong to the newer layout alone, because the other branch does not build TextoNFs.
    if (novoModelo)
        PreparaEtiqueta();
}

// Says why a job failed, or the file it went to; true when it was printed.
bool TFImpressaoND::avisaImpressao(const ResultadoImpressao& resultado)
{
    const QString nota = QStringLiteral("%1 - %2").arg(EdtGrupo->text(), EdtNumero->text());
    if (!resultado.ok) {
        // The reason can be empty, and the line break is then left out with it.
        const QString motivo = DescreveImpressao(resultado);
        MensagemSistema(this, QStringLiteral("Não foi possível imprimir a ND %1 !").arg(nota) +
                                  (motivo.isEmpty() ? QString() : QStringLiteral("\r") + motivo),
                        MB_ICONINFORMATION);
        return false;
    }
    if (resultado.arquivo)
        MensagemSistema(this, QStringLiteral("ND %1: ").arg(nota) + DescreveImpressao(resultado), MB_ICONINFORMATION);
    return true;
}

void TFImpressaoND::ImprimeRelNDRio(const QString& porta)
{
    ImprimeLinhasServidor(porta, false);
}

// The newer layout goes to the session's port, whatever the dialog's port says.
void TFImpressaoND::ImprimeRelNDNovoModelo()
{
    ImprimeLinhasServidor(PortaImpressao, true);
}

// Returns 0 for what cannot be used as a count: empty text, letters, "0" or "100". Callers test
// for 0 instead of reading the box themselves.
int TFImpressaoND::NumeroCopias() const
{
    bool numero = false;
    const int copias = EdtCopia->text().trimmed().toInt(&numero);
    return numero && copias >= 1 && copias <= 99 ? copias : 0;
}

// One job carries every copy, so the copies of one note come out together.
QByteArray TFImpressaoND::copias(const QByteArray& bytes) const
{
    // The lower bound of 1 matters because repeating the bytes zero times would give an empty job.
    // With "3" in the box the port receives the note three times in one write.
    return bytes.repeated(std::max(1, NumeroCopias()));
}

// A ticked choice prints the values at once; an unticked one leaves the decision to the database
// rule and does not force them off.
bool TFImpressaoND::ImprimeValores()
{
    if (ComValores)
        return true;
    // Tests whether LePrevia stored an answer, not what it was: a stored false is returned as
    // false without a query.
    if (m_valorDaNota)
        return *m_valorDaNota;
    return ConexaoImpressao().queryValue(QStringLiteral("select dbo.getimprimirvalor(:grp, :nd)"), {grupo(), numero()}).toBool();
}

void TFImpressaoND::PreparaEtiqueta()
{
    if (ComEtiquetas)
        ImprimeEtiquetasND(this, grupo(), numero(), TextoNFs);
}

// The listing form is filled and its button clicked from here without being shown, so it prints
// for the ND in this dialog.
void TFImpressaoND::AbreListagem()
{
    TFRelListagem_NF_Cubagem listagem(this);
    listagem.Edt_Grupo->setText(EdtGrupo->text());
    listagem.Edt_ND1->setText(EdtNumero->text());
    listagem.Imprimir->click();
}

// Builds the dialog and either shows it or prints at once. The datasets are borrowed by pointer,
// so they must stay alive and open until the print is over.
void CriaImpressaoND(QWidget* owner, korv::db::Dataset& nd, korv::db::Dataset& cubagem, korv::db::Dataset& nfs,
                     const QString& tipo, const QString& porta, bool exibeDialogo, bool comValores, bool comEtiquetas,
                     bool comConfiguracao)
{
    // Comes first because the layout and the port are looked up further down, after the operator
    // has closed the settings.
    if (comConfiguracao) {
        TFConfigImpressao configuracao(owner);
        korv::ui::DialogHost::exec(configuracao);
    }
    auto* dialogo = new TFImpressaoND(owner);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->FormDono = owner;
    dialogo->DadosND = &nd;
    dialogo->DadosCubagem = &cubagem;
    dialogo->DadosNF = &nfs;
    dialogo->TipoDocumento = tipo;
    dialogo->ComValores = comValores;
    dialogo->ComEtiquetas = comEtiquetas;
    dialogo->ComConfiguracao = comConfiguracao;
    dialogo->EdtGrupo->setText(nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString());
    dialogo->EdtNumero->setText(nd.fieldByName(QStringLiteral("NUMERO_ND")).asString());
    dialogo->CbFormulario->setCurrentIndex(ModeloConfigurado());
    GravaIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND"), comValores ? QStringLiteral("True") : QStringLiteral("False"));
    QString portaDialogo = porta;
    // A port given by the caller is kept; a blank one is looked up for the group. If it is still
    // blank, ImprimirClick puts in its default.
    if (portaDialogo.trimmed().isEmpty())
        PortaImpressoraGrupo(dialogo->EdtGrupo->text().toInt(), portaDialogo);
    dialogo->EdtPorta->setText(portaDialogo);
    // A workstation that prints in batch does not stop at the dialog of each note.
    if (exibeDialogo && !ImpressaoEmLote()) {
        korv::ui::DialogHost::exec(*dialogo);
        return;
    }
    // Without the modal run the pointer owns the dialog and frees it on return. Delete-on-close is
    // switched off because ImprimirClick may call close(), which would otherwise ask for a second
    // deletion.
    std::unique_ptr<TFImpressaoND> dono(dialogo);
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->ImprimirClick();
}
