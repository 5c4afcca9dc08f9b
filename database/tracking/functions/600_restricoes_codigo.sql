-- The restrictions of an occurrence code, each written at once by its own procedure.

-- Adds ('I') or removes ('E') a customer that refuses the code as sender ('R'), recipient ('D')
-- or both ('A'); every change is logged, with the bound user (the program's role writes the log
-- only through here).
create function dbo.stored_iae_codocorrencia_cliente_nao_aceita(tipo varchar(1), cod_ocorrencia varchar(2),
  cd_cnpj_cpf varchar(14), inout ret_codocorrencia varchar(2), inout ret_msg varchar(255), situacao varchar(1))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  cliente varchar := btrim(cd_cnpj_cpf);
  sit varchar := coalesce(nullif(upper(btrim(situacao)), ''), 'A');
begin
  perform dbo.exige_usuario();
  ret_msg := '';
  ret_codocorrencia := btrim(cod_ocorrencia);
  if coalesce(cliente, '') = '' then
    ret_msg := 'Informe o cliente.';
    return;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
      ret_msg := 'Cliente não cadastrado.';
      return;
    end if;
    if exists (select 1 from dbo.codocorrencia_cliente_nao_aceita r
                where r.cod_ocorrencia = ret_codocorrencia and r.cd_cnpj_cpf = cliente) then
      ret_msg := 'Cliente já consta na lista desta ocorrência.';
      return;
    end if;
    insert into dbo.codocorrencia_cliente_nao_aceita (cod_ocorrencia, cd_cnpj_cpf, situacao)
    values (ret_codocorrencia, cliente, sit);
  elsif tipo = 'E' then
    delete from dbo.codocorrencia_cliente_nao_aceita r
     where r.cod_ocorrencia = ret_codocorrencia and r.cd_cnpj_cpf = cliente
    returning r.situacao into sit;
    if not found then
      ret_msg := 'Cliente não consta na lista desta ocorrência.';
      return;
    end if;
  else
    raise exception 'Ação inválida: %', tipo;
  end if;
  insert into dbo.codocorrencia_cliente_nao_aceita_log (cod_ocorrencia, cd_cnpj_cpf, situacao, tp_acao, usuario)
  values (ret_codocorrencia, cliente, sit, tipo, left(dbo.getusuariosessao(), 15));
end $$;

-- Adds ('I') or removes ('E') the code to apply instead of `cod_ocorrencia` when the cargo is of
-- content `cod_conteudo`.
create function dbo.stored_iae_ocorrencia_conteudo(tipo varchar(1), id_usuario integer, cod_ocorrencia varchar(2),
  cod_conteudo integer, usuario varchar(10), cod_ocorrencia_aplicar varchar(2), out retmsg varchar(255))
language plpgsql as $$
begin
  retmsg := '';
  if tipo = 'I' then
    if btrim(cod_ocorrencia_aplicar) = btrim(cod_ocorrencia) then
      retmsg := 'A ocorrência a ser aplicada deve ser outra.';
      return;
    end if;
    if not exists (select 1 from dbo.codocorrencia c where c.codigo = btrim(cod_ocorrencia_aplicar)) then
      retmsg := 'Ocorrência a ser aplicada não cadastrada.';
      return;
    end if;
    insert into dbo.ocorrencia_conteudo as o (cod_ocorrencia, cod_conteudo, cod_ocorrencia_aplicar, id_usuario, usuario)
    values (btrim(cod_ocorrencia), cod_conteudo, btrim(cod_ocorrencia_aplicar), id_usuario,
            dbo.usuario_carimbo(usuario))
    on conflict on constraint ocorrencia_conteudo_pkey do update
      set cod_ocorrencia_aplicar = excluded.cod_ocorrencia_aplicar, id_usuario = excluded.id_usuario,
          usuario = excluded.usuario, dh_inclusao = localtimestamp(0);
  elsif tipo = 'E' then
    delete from dbo.ocorrencia_conteudo o
     where o.cod_ocorrencia = btrim(stored_iae_ocorrencia_conteudo.cod_ocorrencia)
       and o.cod_conteudo = stored_iae_ocorrencia_conteudo.cod_conteudo;
  else
    raise exception 'Ação inválida: %', tipo;
  end if;
end $$;

-- Adds ('I') or removes ('E') a user of one of a code's user lists (the table named, one of
-- codocorrencia_usuario and codocorrencia_valida_usuario); the refusal text, empty when done.
create function dbo.codocorrencia_lista_usuario(tabela text, tipo varchar, codigo varchar, usuario varchar)
returns varchar
language plpgsql as $$
declare
  feitas integer;
begin
  if tabela not in ('codocorrencia_usuario', 'codocorrencia_valida_usuario') then
    raise exception 'Lista de usuários inválida: %', tabela;
  end if;
  if coalesce(btrim(usuario), '') = '' then
    return 'Selecione um usuário da lista!';
  elsif tipo = 'I' then
    execute format('insert into dbo.%I (codocorrencia, usuario) values ($1, $2) on conflict do nothing', tabela)
      using btrim(codigo), upper(btrim(usuario));
    get diagnostics feitas = row_count;
    return case when feitas = 0 then 'Usuário já consta na lista.' else '' end;
  elsif tipo = 'E' then
    execute format('delete from dbo.%I where codocorrencia = $1 and upper(usuario) = $2', tabela)
      using btrim(codigo), upper(btrim(usuario));
    return '';
  end if;
  raise exception 'Ação inválida: %', tipo;
end $$;

-- Adds ('I') or removes ('E') a user the code is restricted to.
create function dbo.stored_iae_codocorrencia_usuario(tipo varchar(1), codocorrencia varchar(2), usuario varchar(10),
  out ret_msg varchar(255), inout tp_valida_ocorrencia boolean)
language plpgsql as $$
begin
  ret_msg := dbo.codocorrencia_lista_usuario('codocorrencia_usuario', tipo, codocorrencia, usuario);
end $$;

-- Adds ('I') or removes ('E') a user who may validate the code's records.
create function dbo.stored_iae_codocorrencia_valida_usuario(tipo varchar(1), codocorrencia varchar(2), usuario varchar(10),
  out ret_msg varchar(255))
language plpgsql as $$
begin
  ret_msg := dbo.codocorrencia_lista_usuario('codocorrencia_valida_usuario', tipo, codocorrencia, usuario);
end $$;

-- The users of the session's company group that may be given restrictions, by name.
create function dbo.getusuariorestricaoocorrencia(session varchar)
returns table (usuario varchar)
language sql stable as $$
  select distinct upper(m.usuario)::varchar from dbo.modulousua m
   where m.cod_grupoempresa = coalesce((select i.cod_grupoempresa from dbo.identidade_sessao() i), m.cod_grupoempresa)
   order by 1
$$;
