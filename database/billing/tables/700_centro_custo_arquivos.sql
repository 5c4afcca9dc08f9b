-- Files attached to a client's purchase order (the order itself, its approvals ...), each with its
-- document type from dbo.docto_diversos, kept beside the invoices' files.
create table korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos (
  id_oc         integer not null references dbo.centro_de_custo_ordem_de_compra (id_oc) on delete cascade,
  id_seq        integer not null check (id_seq > 0),
  ole_doc       bytea not null,
  ole_filename  varchar(255) not null,
  id_tp_doc     integer references dbo.docto_diversos (id_docto),
  dt_inclusao   timestamp not null default localtimestamp(0),
  ds_user       varchar(15),
  primary key (id_oc, id_seq)
);
