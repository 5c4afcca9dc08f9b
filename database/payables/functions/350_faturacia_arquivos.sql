-- Attaches a document to a carrier invoice ("I": its content and a name, kept without folders),
-- changes its observation ("A") or removes it ("E"). Who attached it and when are the session's
-- user and the server's clock, whatever the screen sends. The invoice's key comes back for the
-- screen to list its documents again; ret_id_seq is the document's number.
create function dbo.stored_iae_faturacia_arquivos(
  tipo                varchar(1),
  id_seq              integer,
  sig_transportadora  varchar(3),
  fatura              varchar(20),
  ole_doc             bytea,
  ole_filename        varchar(255),
  observacao          varchar(255),
  dt_inclusao         timestamp,
  ds_user             varchar(15),
  inout ret_id_seq    integer,
  out ret_sig_transportadora varchar(3),
  out ret_fatura             varchar(20))
language plpgsql as $$
declare
  cia varchar(3) := upper(btrim(stored_iae_faturacia_arquivos.sig_transportadora));
  fat varchar(20) := btrim(stored_iae_faturacia_arquivos.fatura);
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_faturacia_arquivos.ole_filename);
  obs varchar(255) := nullif(btrim(stored_iae_faturacia_arquivos.observacao), '');
begin
  if tipo = 'I' then
    perform 1 from dbo.faturacia f where f.sig_transportadora = cia and f.fatura = fat;
    if not found then
      raise exception 'Fatura % da transportadora % não cadastrada.', fat, cia;
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.faturacia_arquivos
      (sig_transportadora, fatura, ole_doc, ole_filename, observacao, dt_inclusao, ds_user)
    values (cia, fat, stored_iae_faturacia_arquivos.ole_doc, nome, obs, localtimestamp(0), left(dbo.getusuariosessao(), 15))
    returning korvelta_check_list.faturacia_arquivos.id_seq into ret_id_seq;
  elsif tipo = 'A' then
    update korvelta_check_list.faturacia_arquivos a
       set observacao = obs
     where a.id_seq = stored_iae_faturacia_arquivos.id_seq and a.sig_transportadora = cia and a.fatura = fat;
    ret_id_seq := stored_iae_faturacia_arquivos.id_seq;
  elsif tipo = 'E' then
    delete from korvelta_check_list.faturacia_arquivos a
     where a.id_seq = stored_iae_faturacia_arquivos.id_seq and a.sig_transportadora = cia and a.fatura = fat;
    ret_id_seq := stored_iae_faturacia_arquivos.id_seq;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  ret_sig_transportadora := cia;
  ret_fatura := fat;
end;
$$;
