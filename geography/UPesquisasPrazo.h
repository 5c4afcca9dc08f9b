#pragma once

// The pickers the deadline screens share, as one table of lookup descriptors: each fills a code
// field of the rule being edited and the read-only description beside it. A cancelled picker
// empties both (the code becomes null).

#include <QString>

namespace korv::db {
class Dataset;
}
class QWidget;

enum class PesquisaPrazo {
    Cliente,   // COD_CNPJ_CPF and the client's name
    Modal,     // ID_MODAL and the modal's description
    Conteudo,  // ID_CONTEUDO and the content's description
    Servico,   // ID_SERVICO of the rule's client and the service's description
};

// Opens the picker owned by `tela` and writes its answer into `campo` (as a whole number for the
// numeric codes) and `campoDescricao` of `qry`, which must be including or changing a record.
// The service picker is restricted to the services of `cnpjCliente`. Answers the code chosen,
// empty when cancelled.
QString EscolhePesquisaPrazo(QWidget* tela, PesquisaPrazo tipo, korv::db::Dataset& qry, const QString& campo,
                             const QString& campoDescricao, const QString& cnpjCliente = {});
