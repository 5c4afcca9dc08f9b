-- What the fleet registers keep beyond what the manifests read: the operator's documents, dates
-- and working hours, the driver's documents and address, the vehicle's address and documents,
-- the model's autonomy; the insurer release's number and consultation date.

alter table dbo.operador
  add column admissao             date,
  add column demisssao            date,
  add column rg                   varchar(14),
  add column telefone             varchar(50),
  add column id_rh                varchar(10),
  add column id_departamento      integer,
  add column util_hora_inicio     varchar(5),
  add column util_hora_fim        varchar(5),
  add column sab_hora_inicio      varchar(5),
  add column sab_hora_fim         varchar(5),
  add column domingo_hora_inicio  varchar(5),
  add column domingo_hora_fim     varchar(5);

alter table dbo.motorista
  add column emissor_rg       varchar(10),
  add column endereco_log     varchar(10),
  add column endereco         varchar(40),
  add column endereco_nr      varchar(6),
  add column endereco_compl   varchar(20),
  add column bairro           varchar(30),
  add column cep              varchar(8),
  add column cod_cidade       integer references dbo.cidade (codigo),
  add column prontuario       varchar(15),
  add column categoria_cnh    varchar(2) check (categoria_cnh in ('A', 'B', 'AB', 'C', 'AC', 'D', 'AD', 'E')),
  add column expediente_ini   varchar(5),
  add column expediente_fim   varchar(5);

alter table dbo.veiculo
  add column endereco_log     varchar(10),
  add column endereco         varchar(40),
  add column endereco_nr      varchar(6),
  add column endereco_compl   varchar(20),
  add column bairro           varchar(20),
  add column cep              varchar(8),
  add column cod_cidade       integer references dbo.cidade (codigo),
  add column certificado      varchar(20),
  add column renavam          varchar(15),
  add column chassi           varchar(30),
  add column motor            varchar(30),
  add column cor              varchar(20),
  add column tp_carroceria    varchar(1) not null default 'A' check (tp_carroceria in ('A', 'B', 'V', 'C', 'S', 'G'));

alter table dbo.motorista_liberacao_seguro
  add column num_liberacao  varchar(15),
  add column data_consulta  timestamp;
