/*
 * Shows the files stored in a database table for one record and lets the user attach, change,
 * remove and open them; table, key, column and procedure names come from a configuration. The
 * constructor builds the select and the controls, and CarregaArquivos then supplies the record's
 * key, which new rows copy. Saving and removing both end in executaProcedimento, which fills the
 * stored procedure and reopens the list on the key it returns. Opening a file reads its bytes with
 * a query of its own and launches a local copy.
 */
#include "forms/UCadArquivosVinculados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {

QString campoTexto(const korv::db::Dataset& qry, const QString& campo)
{
    return qry.fieldByName(campo).asString().trimmed();
}

// A stored name is typed by whoever attached the file: only its last part, without characters a
// file name cannot hold, names the copy written to open it.
QString nomeSeguro(const QString& nome)
{
    // Backslashes are turned into slashes first because QFileInfo splits on "/" and, outside
    // Windows, takes "\" for part of the name: "C:\docs\a.pdf" gives "a.pdf".
    QString limpo = QFileInfo(QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    limpo.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f:*?\"<>|]")));
    // A path ending in a slash, or a name made only of removed characters, is empty by now, while
    // "." and ".." name folders; none of them can name a file, so a fixed name takes over.
    if (limpo.isEmpty() || limpo == QLatin1String(".") || limpo == QLatin1String(".."))
        limpo = QStringLiteral("arquivo");
    return limpo;
}

// A name not yet taken in the folder: the name itself, else "name (2).ext", "name (3).ext" ...
// so that opening a document never writes over another one opened before.
QString nomeLivre(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta);
    if (!QFileInfo::exists(dir.filePath(nome)))
        return dir.filePath(nome);
    // The split is at the last dot: "nota.tar.gz" has base "nota.tar" and suffix "gz", so the
    // second copy is "nota.tar (2).gz". For ".env" the base is empty, so the whole name serves as
    // base with no extension, giving ".env (2)".
    const QFileInfo info(nome);
    const QString base = info.completeBaseName().isEmpty() ? nome : info.completeBaseName();
    const QString extensao = info.suffix().isEmpty() || info.completeBaseName().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Counting starts at 2 because the plain name stands for the first copy; the loop ends at the
    // first number not on disk.
    for (int n = 2;; ++n) {
        const QString candidato = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extensao));
        if (!QFileInfo::exists(candidato))
            return candidato;
    }
}

}  // namespace

qint64 TamanhoMaximoArquivoVinculado()
{
    // Text that is not a whole number converts to 0, which the next line treats like a zero or
    // negative setting: 50 MB, or 52428800 bytes. The value is a qint64, so the product is
    // computed in 64 bits and a setting of 3000 does not overflow an int.
    const qint64 mb = LeIni(QStringLiteral("ARQUIVOS"), QStringLiteral("TAMANHO_MAXIMO_MB"), QStringLiteral("50")).trimmed().toLongLong();
    return (mb > 0 ? mb : 50) * 1024 * 1024;
}

// The base constructor has already made Qry, Stored and Painel, so they can be configured here
// straight away.
TFCadArquivosVinculados::TFCadArquivosVinculados(const ConfigArquivosVinculados& config, QWidget* parent)
    : TFCadModel(parent), m_config(config)
{
    setObjectName(config.nomeTela);
    setWindowTitle(config.titulo);
    QStringList colunas, filtro;
    // Keys "id_nota" and "id_item" give the columns "a.id_nota, a.id_item" and the filter
    // "a.id_nota = :id_nota and a.id_item = :id_item". The markers follow the order of
    // config.chaves, so CarregaArquivos must receive its values in that order.
    for (const QString& chave : config.chaves) {
        colunas << QStringLiteral("a.") + chave;
        filtro << QStringLiteral("a.%1 = :%1").arg(chave);
    }
    // The files table's own columns answer under the names the screen reads.
    const ColunasArquivosVinculados& c = config.colunas;
    // Neither select reads the content column, so listing does not load the files' bytes;
    // AbreArquivo fetches them for one row. The left join keeps a file in the list when its
    // document type is null or has no match.
    if (config.observacao)
        Qry->setSql(QStringLiteral("select %1, a.%4 as id_seq, a.%5 as ole_filename, a.observacao, a.dt_inclusao, a.%6 as ds_user "
                                   "  from %2 a where %3 order by a.%4")
                        .arg(colunas.join(QStringLiteral(", ")), config.tabela, filtro.join(QStringLiteral(" and ")), c.id, c.nome,
                             c.usuario));
    else
        Qry->setSql(QStringLiteral("select %1, a.%4 as id_seq, a.%5 as ole_filename, a.%6 as id_tp_doc, d.desc_docto, "
                                   "a.dt_inclusao, a.%7 as ds_user "
                                   "  from %2 a left join dbo.docto_diversos d on d.id_docto = a.%6 "
                                   " where %3 order by a.%4")
                        .arg(colunas.join(QStringLiteral(", ")), config.tabela, filtro.join(QStringLiteral(" and ")), c.id, c.nome,
                             c.tipo, c.usuario));
    Stored->setProcedureName(config.procedimento);

    auto* layout = new QVBoxLayout(Painel);
    auto* linhaArquivo = new QWidget(Painel);
    auto* grade = new QGridLayout(linhaArquivo);
    grade->setContentsMargins(0, 0, 0, 0);
    EdtArquivo = new QLineEdit(linhaArquivo);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    SB_Arquivo = new QToolButton(linhaArquivo);
    SB_Arquivo->setObjectName(QStringLiteral("SB_Arquivo"));
    SB_Arquivo->setText(QStringLiteral("..."));
    grade->addWidget(new QLabel(QStringLiteral("Informe o arquivo a ser vinculado:"), linhaArquivo), 0, 0, 1, 2);
    grade->addWidget(EdtArquivo, 1, 0);
    grade->addWidget(SB_Arquivo, 1, 1);
    // Created in both modes and merely hidden in observation mode, so the public pointer is valid
    // whatever the configuration.
    SB_TipoDoc = new QToolButton(linhaArquivo);
    SB_TipoDoc->setObjectName(QStringLiteral("SB_TipoDoc"));
    SB_TipoDoc->setText(QStringLiteral("..."));
    // This container is passed to DeclaraCampos as the parent, which puts the field in the grid
    // beside its button instead of directly in Painel.
    auto* campos = new QWidget(linhaArquivo);
    if (config.observacao)
        DeclaraCampos({{{.campo = QStringLiteral("OBSERVACAO"), .rotulo = QStringLiteral("Observação"), .tipo = TipoCampo::Misto,
                         .nome = QStringLiteral("DbEdt_Observacao")}}},
                      campos);
    else
        DeclaraCampos({{{.campo = QStringLiteral("DESC_DOCTO"), .rotulo = QStringLiteral("Tipo de Documento"),
                         .tipo = TipoCampo::Leitura, .nome = QStringLiteral("DbEdt_TipoDoc")}}},
                      campos);
    grade->addWidget(campos, 2, 0);
    grade->addWidget(SB_TipoDoc, 2, 1, Qt::AlignBottom);
    SB_TipoDoc->setVisible(!config.observacao);
    layout->addWidget(linhaArquivo);
    std::vector<korv::ui::GridColumn> colunasGrade =
        config.observacao ? std::vector<korv::ui::GridColumn>{{QStringLiteral("OLE_FILENAME"), QStringLiteral("Arquivo")},
                                                         {QStringLiteral("OBSERVACAO"), QStringLiteral("Obs.")},
                                                         {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Data")},
                                                         {QStringLiteral("DS_USER"), QStringLiteral("Responsável")}}
                          : std::vector<korv::ui::GridColumn>{{QStringLiteral("DESC_DOCTO"), QStringLiteral("Tipo de Documento")},
                                                         {QStringLiteral("OLE_FILENAME"), QStringLiteral("Arquivo")},
                                                         {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Data")},
                                                         {QStringLiteral("DS_USER"), QStringLiteral("Responsável")}};
    GrdArquivos = CriaGradeLista(Painel, QStringLiteral("GrdArquivos"), ds, std::move(colunasGrade));
    layout->addWidget(GrdArquivos, 1);

    AoClicar(SB_Arquivo, this, [this] { SB_ArquivoClick(); });
    AoClicar(SB_TipoDoc, this, [this] { SB_TipoDocClick(); });
    connect(GrdArquivos, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { AbreArquivo(); }); });

    // value() returns an empty string past the end of the list, so a record with one key may
    // configure a single output parameter. The number of keys alone decides whether the editor
    // works with one returned key or two.
    SetVar({.nivel2 = config.nivel2,
            .nivel3 = config.nivel3,
            .nivel4 = config.nivel4,
            .paramRetorno1 = config.retornos.value(0),
            .paramRetorno2 = config.retornos.value(1),
            .chaveSimples = config.chaves.size() == 1});
    // Must follow the creation of GrdArquivos: FormCreate calls the virtual HabilitaCampos, which
    // already resolves to this class's override and uses that pointer.
    FormCreate();
    // Files are attached or removed, their content never changed; the screen lives inside its
    // record's screen.
    for (QPushButton* botao : {Pesquisar, Sair})
        EscondeBotaoDaBarra(botao);
    // GravarClick and SB_TipoDocClick test the same flag, so the rule does not rest on the hidden
    // button alone.
    if (!config.permiteAlterar)
        EscondeBotaoDaBarra(Alterar);
}

// The key is kept with its original types for IncluirClick and CancelarClick, while the editor
// gets it as text. The buttons are refreshed last because they depend on the dataset just opened.
void TFCadArquivosVinculados::CarregaArquivos(const QVariantList& chave)
{
    m_chave = chave;
    QStringList valores;
    for (const QVariant& valor : chave)
        valores << valor.toString();
    Editor().abrePorChaves(valores);
    Botoes();
}

void TFCadArquivosVinculados::HabilitaCampos(bool habilitado)
{
    // The base goes first so that the grid's own rule has the last word.
    TFCadModel::HabilitaCampos(habilitado);
    GrdArquivos->setEnabled(true);  // the list is read and opened in any state
}

void TFCadArquivosVinculados::IncluirClick()
{
    // The base handler starts the new row, so it has to run before the key fields are written.
    // executaProcedimento later reads the key from those fields. The loop stops at the shorter
    // list and writes nothing if no key was handed over yet.
    TFCadModel::IncluirClick();
    for (int i = 0; i < m_config.chaves.size() && i < m_chave.size(); ++i)
        Qry->fieldByName(m_config.chaves[i]).setValue(m_chave[i]);
    EdtArquivo->clear();
    EdtArquivo->setFocus();
}

void TFCadArquivosVinculados::SB_ArquivoClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Todos os Arquivos (*)"));
    // An empty result means the dialog was cancelled, and a path already typed is then kept.
    if (!arquivo.isEmpty())
        EdtArquivo->setText(QDir::toNativeSeparators(arquivo));
}

// The document type: the lookup's id and description, both emptied when it is cancelled.
void TFCadArquivosVinculados::SB_TipoDocClick()
{
    if (m_config.observacao)
        return;
    // The type can be set on a new row, or on an edited one where changes are allowed; in any
    // other state the click does nothing.
    if (Qry->state() != DatasetState::Insert && !(m_config.permiteAlterar && Qry->state() == DatasetState::Edit))
        return;
    // The return registers are shared between lookups, so they are cleared first; otherwise an
    // earlier answer could pass for this one.
    LimpaRetornoPesquisa(1, 3);
    AbrePesquisa(QStringLiteral("TFPesqDiversosColeta"));
    const QString id = RetornoPesquisa3.trimmed();
    // An empty id is stored as null, since toInt would turn it into 0. The description depends on
    // the same test, so the two are filled or emptied together; only the id is sent to the
    // procedure.
    Qry->fieldByName(QStringLiteral("ID_TP_DOC")).setValue(id.isEmpty() ? korv::db::Variant() : korv::db::Variant(id.toInt()));
    Qry->fieldByName(QStringLiteral("DESC_DOCTO")).setValue(id.isEmpty() ? korv::db::Variant() : korv::db::Variant(RetornoPesquisa2.trimmed()));
}

// Replaces the base save without calling it, because the file's bytes and name come from disk and
// not from fields of Qry.
void TFCadArquivosVinculados::GravarClick()
{
    if (Acao() == QLatin1String("A") && m_config.permiteAlterar) {
        executaProcedimento(QStringLiteral("A"), {}, {});
        return;
    }
    if (Acao() != QLatin1String("I"))
        return;
    const QString caminho = EdtArquivo->text().trimmed();
    if (caminho.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o arquivo a ser vinculado!"), MB_ICONINFORMATION);
        return;
    }
    QFile arquivo(QDir::fromNativeSeparators(caminho));
    // False for a folder as well as for a missing path, so both get the same message.
    if (!QFileInfo(arquivo).isFile()) {
        MensagemSistema(this, QStringLiteral("Arquivo não encontrado!"), MB_ICONINFORMATION);
        return;
    }
    // Checked before readAll brings the whole file into memory. With the 50 MB default, 52428800
    // bytes pass and 52428801 are refused.
    if (QFileInfo(arquivo).size() > TamanhoMaximoArquivoVinculado()) {
        MensagemSistema(this, QStringLiteral("Arquivo maior que o permitido (%1 MB).").arg(TamanhoMaximoArquivoVinculado() / (1024 * 1024)),
                        MB_ICONINFORMATION);
        return;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        MensagemSistema(this, QStringLiteral("Não foi possível ler o arquivo: ") + arquivo.errorString(), MB_ICONERROR);
        return;
    }
    // If the procedure throws, the clear below is skipped and the row is still being inserted, so
    // the path stays for another try.
    executaProcedimento(QStringLiteral("I"), arquivo.readAll(), QFileInfo(arquivo).fileName());
    EdtArquivo->clear();
}

// Removes the current file, at once unless the screen asks first.
void TFCadArquivosVinculados::ExcluirClick()
{
    // Only a row at rest can be removed; a row being inserted or edited must first be saved or
    // cancelled.
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse)
        return;
    if (m_config.perguntaExclusao &&
        MensagemSistema(this, QStringLiteral("Confirma exclusão?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    executaProcedimento(QStringLiteral("E"), {}, {});
}

void TFCadArquivosVinculados::CancelarClick()
{
    TFCadModel::CancelarClick();
    EdtArquivo->clear();
    // The list is read again only after the base has dropped the pending row; without a key there
    // is nothing to list.
    if (!m_chave.isEmpty())
        CarregaArquivos(m_chave);
}

void TFCadArquivosVinculados::executaProcedimento(const QString& tipo, const QByteArray& conteudo, const QString& nomeArquivo)
{
    // Stored is reused between calls, so the content and name are assigned on each one, as null
    // except for "I"; otherwise the bytes of an earlier attachment would still be there on a later
    // change or removal. Column names become parameter names in upper case: "ole_doc" gives
    // "@OLE_DOC".
    korv::db::Params& p = Stored->parameters();
    p.byName(QStringLiteral("@TIPO")).value = tipo;
    for (const QString& chave : m_config.chaves)
        p.byName(QLatin1Char('@') + chave).value = Qry->fieldByName(chave).value();
    p.byName(QStringLiteral("@ID_SEQ")).value = Qry->fieldByName(QStringLiteral("ID_SEQ")).value();
    const ColunasArquivosVinculados& c = m_config.colunas;
    auto parametro = [&p](const QString& coluna) -> korv::db::Param& { return p.byName(QLatin1Char('@') + coluna.toUpper()); };
    parametro(c.conteudo).value = tipo == QLatin1String("I") ? korv::db::Variant(conteudo) : korv::db::Variant();
    parametro(c.nome).value = tipo == QLatin1String("I") ? korv::db::Variant(nomeArquivo) : korv::db::Variant();
    if (m_config.observacao)
        p.byName(QStringLiteral("@OBSERVACAO")).value = Qry->fieldByName(QStringLiteral("OBSERVACAO")).value();
    else
        parametro(c.tipo).value = Qry->fieldByName(QStringLiteral("ID_TP_DOC")).value();
    // Looked up with find, which yields null when absent, because not all the configured
    // procedures need to have this parameter.
    if (korv::db::Param* inclusao = p.find(QStringLiteral("@DT_INCLUSAO")))
        inclusao->value = QDateTime::currentDateTime();
    parametro(c.usuario).value = UsuarioLogadoCurto;
    Stored->execute();
    // The output parameters have values only after execute. They are collected in the order of
    // config.retornos, which must match the order of the keys in the select.
    QStringList chave;
    for (const QString& retorno : m_config.retornos)
        chave << p.byName(retorno).asString();
    // The procedure has done the saving, so the pending row is only a leftover buffer and is
    // discarded before the list reopens. An error in execute never gets here, which keeps what the
    // user typed.
    if (Qry->state() != DatasetState::Browse)
        Qry->cancel();
    Editor().limpaAcao();
    Editor().abrePorChaves(chave);
    HabilitaCampos(false);
    Botoes();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

QString TFCadArquivosVinculados::AbreArquivo()
{
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse)
        return {};
    QStringList filtro;
    QVariantList valores;
    // For one key "id_nota" the condition becomes "id_nota = :id_nota and id_seq = :id_seq". The
    // values are added in the same order as the markers, with ID_SEQ last.
    for (const QString& chave : m_config.chaves) {
        filtro << QStringLiteral("%1 = :%1").arg(chave);
        valores << Qry->fieldByName(chave).value();
    }
    valores << Qry->fieldByName(QStringLiteral("ID_SEQ")).value();
    const QByteArray conteudo =
        Qry->connection()
            ->queryValue(QStringLiteral("select %3 from %1 where %2 and %4 = :id_seq")
                             .arg(m_config.tabela, filtro.join(QStringLiteral(" and ")), m_config.colunas.conteudo,
                                  m_config.colunas.id),
                         valores)
            .toByteArray();
    const QString pasta = CaminhoPastaSistema(m_config.pasta);
    QDir().mkpath(pasta);
    const QString caminho = nomeLivre(pasta, nomeSeguro(campoTexto(*Qry, QStringLiteral("OLE_FILENAME"))));
    QFile saida(caminho);
    // NewOnly makes the open fail if a file of that name has appeared since nomeLivre looked, so
    // nothing is overwritten. A short write counts as a failure too, and a truncated document is
    // not launched.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly) || saida.write(conteudo) != conteudo.size() ||
        !saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        MensagemSistema(this, QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") + saida.errorString(),
                        MB_ICONERROR);
        return {};
    }
    // Closing flushes the buffered bytes to disk before another program opens the file.
    saida.close();
    // Whatever its name says, the copy is a document to read, never a program to run.
    saida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ExecutaArquivo(caminho);
    return caminho;
}
