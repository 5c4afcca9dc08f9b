alter table korvelta_check_list.agentecom_excecao_arquivos
  add foreign key (id_tp_doc) references dbo.docto_diversos (id_docto);

-- A document of a commission exception: "I" attaches a file, "A" changes its document type only
-- (the bytes and name stay), "E" removes it. Who and when are the session's user and the
-- server's clock, stamped again on a change. The exception's id comes back for the list.
create function dbo.stored_iae_agentecom_excecao_arquivos(
  tipo varchar(1), id_seq integer, id_excecao integer, ole_doc bytea, ole_filename varchar(255), id_tp_doc integer,
  dt_inclusao timestamp, ds_user varchar(15), inout ret_id_seq integer, out ret_id_excecao integer)
language plpgsql as $$
declare
  nome varchar(255) := dbo.nome_arquivo_vinculado(stored_iae_agentecom_excecao_arquivos.ole_filename);
  quem varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  perform dbo.exige_direito('OPERACIONAL', 'Cadastro', 'Agente', array['Incluir', 'Alterar', 'Excluir']);
  ret_id_excecao := stored_iae_agentecom_excecao_arquivos.id_excecao;
  if tipo = 'I' then
    if not exists (select 1 from dbo.agentecom_excecao e where e.id_excecao = stored_iae_agentecom_excecao_arquivos.id_excecao) then
      raise exception 'Exceção de comissão não cadastrada.';
    end if;
    perform dbo.exige_arquivo_vinculado(ole_doc, nome);
    insert into korvelta_check_list.agentecom_excecao_arquivos as a (id_excecao, ole_doc, ole_filename, id_tp_doc,
                                                                     dt_inclusao, ds_user)
    values (stored_iae_agentecom_excecao_arquivos.id_excecao, ole_doc, nome, id_tp_doc, localtimestamp(0), quem)
    returning a.id_seq into ret_id_seq;
  elsif tipo = 'A' then
    update korvelta_check_list.agentecom_excecao_arquivos a
       set id_tp_doc = stored_iae_agentecom_excecao_arquivos.id_tp_doc, dt_inclusao = localtimestamp(0), ds_user = quem
     where a.id_seq = stored_iae_agentecom_excecao_arquivos.id_seq
    returning a.id_seq, a.id_excecao into ret_id_seq, ret_id_excecao;
    if not found then
      raise exception 'Arquivo não cadastrado.';
    end if;
  elsif tipo = 'E' then
    delete from korvelta_check_list.agentecom_excecao_arquivos a
     where a.id_seq = stored_iae_agentecom_excecao_arquivos.id_seq
    returning a.id_seq, a.id_excecao into ret_id_seq, ret_id_excecao;
    if not found then
      raise exception 'Arquivo não cadastrado.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
end;
$$;
