-- Procomp's invoice text file: per company group the last file sequence, the forwarder's code at
-- Procomp, the file extension and the login of Procomp's FTP server (the password protected by
-- the program, as dbo.oen_config.passwd).
create table dbo.txt_procomp (
  cod_grupoempresa  integer primary key references dbo.grupoempresa (codigo),
  sequencia_lote    integer not null default 0 check (sequencia_lote >= 0),
  cd_procomp        varchar(10) not null default '',
  ext_arquivo       varchar(10) not null default 'TXT',
  ftp_user          varchar(50),
  ftp_pass          text
);

insert into dbo.edi_parametro (chave, valor, descricao) values
  ('PROCOMP_FTP_HOST', '', 'Arquivo texto Procomp: servidor FTP quando o modelo de retorno do cliente não tem um'),
  ('PROCOMP_TXT_EXTENSAO', 'TXT', 'Arquivo texto Procomp: extensão do nome do arquivo no registro final');
