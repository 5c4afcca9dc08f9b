-- Files attached to a customer invoice (a signed receipt, the customer's purchase order ...),
-- each with its document type from dbo.docto_diversos. Kept in the catalog of attached files,
-- apart from the main tables: the bytes are large and seldom read.
create table korvelta_check_list.fatura_arquivos (
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  id_seq            integer not null check (id_seq > 0),
  ole_doc           bytea not null,
  ole_filename      varchar(255) not null,
  id_tp_doc         integer references dbo.docto_diversos (id_docto),
  dt_inclusao       timestamp not null default localtimestamp(0),
  ds_user           varchar(15),
  primary key (cod_grupoempresa, numero_fat, id_seq),
  foreign key (cod_grupoempresa, numero_fat) references dbo.fatura (cod_grupoempresa, numero_fat) on delete cascade
);
