-- Delivery deadlines: the stamps and record procedures of the rule tables, the holidays and
-- their yearly roll-over, business days, and the deadline of dispatch notes (one set-based core
-- behind the test of one note and the recalculation of a list). PRAZOS.md beside the tables
-- folder tells the order of the steps with examples.

-- Stamps inclusion and change of a deadline row with the session's user.
create function dbo.carimba_prazo() returns trigger
language plpgsql as $$
begin
  if tg_op = 'INSERT' then
    new.dh_inclusao := localtimestamp;
    new.usua_inclusao := left(dbo.getusuariosessao(), 15);
  elsif to_jsonb(new) ? 'dh_alteracao' then
    new := jsonb_populate_record(new, jsonb_build_object(
             'dh_alteracao', localtimestamp, 'usua_alteracao', left(dbo.getusuariosessao(), 15),
             'dh_inclusao', old.dh_inclusao, 'usua_inclusao', old.usua_inclusao));
  end if;
  return new;
end $$;

do $$
declare
  tabela text;
begin
  foreach tabela in array array[
      'prazo_entrega', 'prazo_entrega_servico', 'prazo_entrega_cliente_geral',
      'prazo_entrega_cliente_geral_siglaaerea_localizacao', 'prazo_entrega_cliente_geral_por_cidade',
      'prazo_entrega_cliente_geral_cnpj_destino', 'prazo_entrega_cliente_geral_cnpj_origem',
      'prazo_entrega_cliente_geral_por_cidade_cnpj_destino', 'prazo_entrega_cliente_geral_por_cidade_cnpj_origem',
      'prazo_entrega_cliente_geral_cidade_localizacao',
      'prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente',
      'prazo_entrega_dia_semana', 'prazo_entrega_modal_tolerancia'] loop
    execute format('create trigger %I before insert or update on dbo.%I for each row execute function dbo.carimba_prazo()',
                   tabela || '_carimbo', tabela);
  end loop;
end $$;

-- A "hh:mm" text of a rule: null when blank; anything else must be a time of day.
create function dbo.hora_prazo(texto varchar, rotulo text) returns varchar
language plpgsql immutable as $$
begin
  if nullif(btrim(coalesce(texto, '')), '') is null or btrim(texto) in (':', '__:__', '  :  ') then
    return null;
  end if;
  if btrim(texto) !~ '^([01][0-9]|2[0-3]):[0-5][0-9]$' then
    raise exception '% inválida: "%". Informe a hora como hh:mm.', rotulo, texto;
  end if;
  return btrim(texto);
end $$;

-- The codes a client rule names must exist (their tables belong to later areas).
create function dbo.confere_codigos_prazo(id_modal integer, id_conteudo integer, id_servico integer,
                                          cod_cnpj_cpf varchar) returns void
language plpgsql stable as $$
begin
  if cod_cnpj_cpf is not null and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cod_cnpj_cpf) then
    raise exception 'Cliente % não cadastrado.', cod_cnpj_cpf;
  end if;
  if id_modal is not null and not exists (select 1 from dbo.operacao_modal m where m.id_modal = confere_codigos_prazo.id_modal) then
    raise exception 'Modal % não cadastrado.', id_modal;
  end if;
  if id_conteudo is not null and not exists (select 1 from dbo.conteudo c where c.id_conteudo = confere_codigos_prazo.id_conteudo) then
    raise exception 'Conteúdo % não cadastrado.', id_conteudo;
  end if;
  if id_servico is not null and not exists (select 1 from dbo.servico s where s.id_servico = confere_codigos_prazo.id_servico) then
    raise exception 'Serviço % não cadastrado.', id_servico;
  end if;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral(tipo varchar, linha dbo.prazo_entrega_cliente_geral)
returns dbo.prazo_entrega_cliente_geral
language plpgsql stable as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if linha.cod_cnpj_cpf is null or linha.sig_competencia_orig is null or linha.id_conteudo is null
     or linha.id_modal is null then
    raise exception 'Preenchimento obrigatório dos campos, Favor Verifique!!!';
  end if;
  linha.sig_competencia_orig := upper(btrim(linha.sig_competencia_orig));
  linha.hr_coleta_realizada := dbo.hora_prazo(linha.hr_coleta_realizada, 'Hora Coleta');
  linha.hr_limite := dbo.hora_prazo(linha.hr_limite, 'Hora Limite');
  linha.hr_limite_coleta := dbo.hora_prazo(linha.hr_limite_coleta, 'Hora Limite Coleta');
  perform dbo.confere_codigos_prazo(linha.id_modal, linha.id_conteudo, linha.id_servico, linha.cod_cnpj_cpf);
  return linha;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_siglaaerea_localizacao(
    tipo varchar, linha dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao)
returns dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao
language plpgsql stable as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.sig_competencia_orig := upper(nullif(btrim(linha.sig_competencia_orig), ''));
  linha.sig_competencia_dest := upper(nullif(btrim(linha.sig_competencia_dest), ''));
  linha.hr_coleta_realizada := dbo.hora_prazo(linha.hr_coleta_realizada, 'Hora Coleta');
  linha.hr_limite := dbo.hora_prazo(linha.hr_limite, 'Hora Limite');
  linha.hr_limite_coleta := dbo.hora_prazo(linha.hr_limite_coleta, 'Hora Limite Coleta');
  perform dbo.confere_codigos_prazo(linha.id_modal, linha.id_conteudo, linha.id_servico, linha.cod_cnpj_cpf);
  return linha;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_por_cidade(tipo varchar, linha dbo.prazo_entrega_cliente_geral_por_cidade)
returns dbo.prazo_entrega_cliente_geral_por_cidade
language plpgsql stable as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if linha.cod_cnpj_cpf is null or linha.id_cidade_orig is null or linha.id_conteudo is null
     or linha.id_modal is null then
    raise exception 'Preenchimento obrigatório dos campos, Favor Verifique!!!';
  end if;
  linha.hr_coleta_realizada := dbo.hora_prazo(linha.hr_coleta_realizada, 'Hora Coleta');
  linha.hr_limite := dbo.hora_prazo(linha.hr_limite, 'Hora Limite');
  linha.hr_limite_coleta := dbo.hora_prazo(linha.hr_limite_coleta, 'Hora Limite Coleta');
  perform dbo.confere_codigos_prazo(linha.id_modal, linha.id_conteudo, linha.id_servico, linha.cod_cnpj_cpf);
  return linha;
end $$;

create function dbo.valida_prazo_entrega_dia_semana(tipo varchar, linha dbo.prazo_entrega_dia_semana)
returns dbo.prazo_entrega_dia_semana
language plpgsql stable as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.tp_trecho := coalesce(btrim(linha.tp_trecho), '');
  linha.hr_coleta_realizada := dbo.hora_prazo(linha.hr_coleta_realizada, 'Hora Coleta');
  linha.hr_limite := dbo.hora_prazo(linha.hr_limite, 'Hora Limite');
  linha.hr_limite_coleta := dbo.hora_prazo(linha.hr_limite_coleta, 'Hora Limite Coleta');
  perform dbo.confere_codigos_prazo(null, null, linha.id_servico, linha.cod_cnpj_cpf);
  return linha;
end $$;

create function dbo.valida_prazo_entrega_modal_tolerancia(tipo varchar, linha dbo.prazo_entrega_modal_tolerancia)
returns dbo.prazo_entrega_modal_tolerancia
language plpgsql stable as $$
begin
  if tipo <> 'E' then
    if linha.id_modal is null then
      raise exception 'Informe o modal.';
    end if;
    perform dbo.confere_codigos_prazo(linha.id_modal, null, null, null);
  end if;
  return linha;
end $$;

-- An exception hangs on a saved rule: one typed while the rule is still new has no rule yet.
create function dbo.confere_regra_excecao_prazo(id_regra integer) returns void
language plpgsql immutable as $$
begin
  if coalesce(id_regra, 0) = 0 then
    raise exception 'Grave o prazo antes de incluir exceções.';
  end if;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_cnpj_destino(tipo varchar, linha dbo.prazo_entrega_cliente_geral_cnpj_destino)
returns dbo.prazo_entrega_cliente_geral_cnpj_destino
language plpgsql immutable as $$
begin
  perform dbo.confere_regra_excecao_prazo(linha.id_prazo_entrega_cliente_geral);
  linha.hr_limite := case when tipo = 'E' then linha.hr_limite else dbo.hora_prazo(linha.hr_limite, 'Hora Limite') end;
  return linha;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_cnpj_origem(tipo varchar, linha dbo.prazo_entrega_cliente_geral_cnpj_origem)
returns dbo.prazo_entrega_cliente_geral_cnpj_origem
language plpgsql immutable as $$
begin
  perform dbo.confere_regra_excecao_prazo(linha.id_prazo_entrega_cliente_geral);
  linha.hr_limite := case when tipo = 'E' then linha.hr_limite else dbo.hora_prazo(linha.hr_limite, 'Hora Limite') end;
  return linha;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_por_cidade_cnpj_destino(
    tipo varchar, linha dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_destino)
returns dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_destino
language plpgsql immutable as $$
begin
  perform dbo.confere_regra_excecao_prazo(linha.id_prazo_entrega_cliente_geral_por_cidade);
  linha.hr_limite := case when tipo = 'E' then linha.hr_limite else dbo.hora_prazo(linha.hr_limite, 'Hora Limite') end;
  return linha;
end $$;

create function dbo.valida_prazo_entrega_cliente_geral_por_cidade_cnpj_origem(
    tipo varchar, linha dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_origem)
returns dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_origem
language plpgsql immutable as $$
begin
  perform dbo.confere_regra_excecao_prazo(linha.id_prazo_entrega_cliente_geral_por_cidade);
  linha.hr_limite := case when tipo = 'E' then linha.hr_limite else dbo.hora_prazo(linha.hr_limite, 'Hora Limite') end;
  return linha;
end $$;

do $$
declare
  carimbos constant text[] := array['dh_inclusao', 'usua_inclusao', 'dh_alteracao', 'usua_alteracao'];
begin
  perform dbo.cria_stored_iae('dbo.prazo_entrega', 'ret_sig_origem', 'Prazo de entrega', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_servico', 'ret_sig_origem', 'Prazo de entrega do serviço', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral', 'ret_id_seq', 'Prazo de entrega', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao', 'ret_id_seq',
                              'Prazo de entrega', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_por_cidade', 'ret_id_seq', 'Prazo de entrega', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_cnpj_destino', 'ret_id', 'Exceção',
                              array['dh_inclusao', 'usua_inclusao']);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_cnpj_origem', 'ret_id', 'Exceção',
                              array['dh_inclusao', 'usua_inclusao']);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_destino', 'ret_id', 'Exceção',
                              array['dh_inclusao', 'usua_inclusao']);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_origem', 'ret_id', 'Exceção',
                              array['dh_inclusao', 'usua_inclusao']);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_cidade_localizacao', 'ret_id_cidade',
                              'Cidade', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente', 'ret_codigo_cnpj_cpf',
                              'Cliente', array['dh_inclusao', 'usua_inclusao']);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_dia_semana', 'ret_id_seq', 'Prazo de entrega', carimbos);
  perform dbo.cria_stored_iae('dbo.prazo_entrega_modal_tolerancia', 'ret_id_seq', 'Tolerância', carimbos);
end $$;

-- STORED_EXCLUI_PRAZO_ENTREGA_CLIENTE_GERAL (and the airport-code and weekday ones): deletes
-- every rule of client `cod_cnpj_cpf` or of service `id_servico`, whichever is given; with
-- neither nothing is deleted. Answers how many rules went.
create function dbo.exclui_prazos_por_criterio(tabela regclass, cod_cnpj_cpf varchar, id_servico integer)
returns integer
language plpgsql as $$
declare
  apagadas integer := 0;
  cliente varchar := nullif(btrim(coalesce(cod_cnpj_cpf, '')), '');
begin
  if cliente is not null then
    execute format('delete from %s where cod_cnpj_cpf = $1', tabela) using cliente;
  elsif coalesce(id_servico, 0) <> 0 then
    execute format('delete from %s where id_servico = $1', tabela) using id_servico;
  else
    return 0;
  end if;
  get diagnostics apagadas = row_count;
  return apagadas;
end $$;

create function dbo.stored_exclui_prazo_entrega_cliente_geral(cod_cnpj_cpf varchar(14), id_servico integer)
returns integer language sql as $$
  select dbo.exclui_prazos_por_criterio('dbo.prazo_entrega_cliente_geral', cod_cnpj_cpf, id_servico) $$;

create function dbo.stored_exclui_prazo_entrega_cliente_geral_siglaaerea_localizacao(cod_cnpj_cpf varchar(14), id_servico integer)
returns integer language sql as $$
  select dbo.exclui_prazos_por_criterio('dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao', cod_cnpj_cpf, id_servico) $$;

create function dbo.stored_exclui_prazo_entrega_cliente_geral_por_cidade(cod_cnpj_cpf varchar(14), id_servico integer)
returns integer language sql as $$
  select dbo.exclui_prazos_por_criterio('dbo.prazo_entrega_cliente_geral_por_cidade', cod_cnpj_cpf, id_servico) $$;

create function dbo.stored_exclui_prazo_entrega_dia_semana(id_servico integer)
returns integer language sql as $$
  select dbo.exclui_prazos_por_criterio('dbo.prazo_entrega_dia_semana', null, id_servico) $$;

create function dbo.stored_exclui_prazo_entrega_servico(id_servico integer)
returns integer
language plpgsql as $$
declare
  apagadas integer := 0;
begin
  if coalesce(id_servico, 0) <> 0 then
    delete from dbo.prazo_entrega_servico p where p.id_servico = stored_exclui_prazo_entrega_servico.id_servico;
    get diagnostics apagadas = row_count;
  end if;
  return apagadas;
end $$;

-- ---- Holidays -------------------------------------------------------------------------------

-- STORED_IAE_FERIADO, _ESTADO, _CIDADE: the holiday of a date (and state or city): 'I' inserts,
-- 'A' changes the description, 'E' deletes; `retornadata` gives back the date saved.
create function dbo.stored_iae_feriado(tipo varchar(1), data timestamp, descricao varchar(50),
                                       inout retornadata timestamp, session varchar default null,
                                       acao_web varchar default null)
language plpgsql as $$
begin
  if data is null then
    raise exception 'Informe a data do feriado.';
  end if;
  if upper(tipo) = 'I' then
    if nullif(btrim(coalesce(descricao, '')), '') is null then
      raise exception 'Informe a descrição do feriado.';
    end if;
    -- A weekend the yearly roll-over entered becomes the holiday; a holiday already there stays.
    insert into dbo.feriado as f (data, descricao)
    values (stored_iae_feriado.data::date, upper(btrim(stored_iae_feriado.descricao)))
    on conflict on constraint feriado_pkey do update set descricao = excluded.descricao, fim_de_semana = false
     where f.fim_de_semana;
    if not found then raise exception 'Feriado já cadastrado nesta data.'; end if;
  elsif upper(tipo) = 'A' then
    update dbo.feriado f set descricao = upper(btrim(stored_iae_feriado.descricao)), fim_de_semana = false
     where f.data = stored_iae_feriado.data::date;
    if not found then raise exception 'Feriado não cadastrado.'; end if;
  elsif upper(tipo) = 'E' then
    delete from dbo.feriado f where f.data = stored_iae_feriado.data::date;
  end if;
  retornadata := data::date;
end $$;

create function dbo.stored_iae_feriado_estado(tipo varchar(1), data timestamp, sig_estado varchar(2),
                                              descricao varchar(100), inout retornadata timestamp,
                                              session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  if data is null or nullif(btrim(coalesce(sig_estado, '')), '') is null then
    raise exception 'Informe a data e o estado do feriado.';
  end if;
  if upper(tipo) = 'I' then
    insert into dbo.feriado_estado (data, sig_estado, descricao)
    values (data::date, upper(btrim(sig_estado)), upper(btrim(coalesce(descricao, ''))));
  elsif upper(tipo) = 'A' then
    update dbo.feriado_estado f set descricao = upper(btrim(stored_iae_feriado_estado.descricao))
     where f.data = stored_iae_feriado_estado.data::date and f.sig_estado = upper(btrim(stored_iae_feriado_estado.sig_estado));
  elsif upper(tipo) = 'E' then
    delete from dbo.feriado_estado f
     where f.data = stored_iae_feriado_estado.data::date and f.sig_estado = upper(btrim(stored_iae_feriado_estado.sig_estado));
  end if;
  retornadata := data::date;
end $$;

-- The city goes by its whole code, whatever its number of digits.
create function dbo.stored_iae_feriado_cidade(tipo varchar(1), data timestamp, cd_cidade integer,
                                              descricao varchar(100), inout retornadata timestamp,
                                              session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  if data is null or cd_cidade is null then
    raise exception 'Informe a data e a cidade do feriado.';
  end if;
  if upper(tipo) = 'I' then
    insert into dbo.feriado_cidade (data, cd_cidade, descricao)
    values (data::date, cd_cidade, upper(btrim(coalesce(descricao, ''))));
  elsif upper(tipo) = 'A' then
    update dbo.feriado_cidade f set descricao = upper(btrim(stored_iae_feriado_cidade.descricao))
     where f.data = stored_iae_feriado_cidade.data::date and f.cd_cidade = stored_iae_feriado_cidade.cd_cidade;
  elsif upper(tipo) = 'E' then
    delete from dbo.feriado_cidade f
     where f.data = stored_iae_feriado_cidade.data::date and f.cd_cidade = stored_iae_feriado_cidade.cd_cidade;
  end if;
  retornadata := data::date;
end $$;

-- STORED_LANCA_FDS_FERIADOS_FIXOS_ANO_SEGUINTE: enters every Saturday and Sunday of next year
-- and the national holidays of fixed date. Rows already there are kept as they are, so running
-- it again adds nothing. Answers how many rows were entered.
create function dbo.stored_lanca_fds_feriados_fixos_ano_seguinte(usuario varchar(15))
returns integer
language plpgsql as $$
declare
  ano integer := extract(year from localtimestamp)::integer + 1;
  lancados integer;
begin
  insert into dbo.feriado (data, descricao, fim_de_semana)
  select dia, descricao, fim_de_semana
    from (select d::timestamp as dia, case extract(isodow from d) when 6 then 'SABADO' else 'DOMINGO' end as descricao,
                 true as fim_de_semana
            from generate_series(make_date(ano, 1, 1), make_date(ano, 12, 31), interval '1 day') d
           where extract(isodow from d) >= 6
          union all
          select make_date(ano, f.mes, f.dia)::timestamp, f.descricao, false
            from (values (1, 1, 'CONFRATERNIZACAO UNIVERSAL'), (4, 21, 'TIRADENTES'), (5, 1, 'DIA DO TRABALHO'),
                         (9, 7, 'INDEPENDENCIA DO BRASIL'), (10, 12, 'NOSSA SENHORA APARECIDA'),
                         (11, 2, 'FINADOS'), (11, 15, 'PROCLAMACAO DA REPUBLICA'),
                         (11, 20, 'DIA NACIONAL DE ZUMBI E DA CONSCIENCIA NEGRA'), (12, 25, 'NATAL')) f (mes, dia, descricao)
         ) novos
   order by dia, fim_de_semana
  on conflict (data) do nothing;
  get diagnostics lancados = row_count;
  return lancados;
end $$;

-- The session table where an import of client rules resolves the sheet's names to codes.
create function dbo.prepara_importacao_prazo() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_importacao (
    linha integer, cod_cnpj_cpf varchar(14), sig_competencia_orig varchar(3), cidade varchar(50), uf varchar(5),
    id_cidade_dest integer, hr_coleta_realizada varchar(5), modal varchar(255), id_modal integer,
    conteudo varchar(40), id_conteudo integer, qt_dias_limite integer, hr_limite varchar(5), id_servico integer,
    cliente_existe boolean, sigla_existe boolean, servico_existe boolean);
  truncate prazo_importacao;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL: the client-general rules of the staged sheet
-- (pg_temp.auxprazoentregaclientegeral), resolved to codes in one pass: the client, the origin's
-- airport code, the destination city by name and state (blank: any), the modal and content by
-- description, the service. Any value not found refuses the whole import, naming the sheet row
-- (the staged rows keep the sheet's order; the first data row is row 2). A rule already kept for
-- the same client, route, modal, content, service and pick-up time takes the sheet's days and
-- hour; the others are added. Answers how many rules were written.
create function dbo.stored_importa_prazo_entrega_cliente_geral()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoentregaclientegeral');
  erro text;
  escritas integer := 0;
  alteradas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo();
  execute format($q$
    insert into prazo_importacao
    select a.linha, btrim(a.cnpj_cpf), upper(btrim(a.sigla_competencia_origem)), btrim(a.cidade), upper(btrim(a.uf)),
           case when nullif(btrim(coalesce(a.cidade, '')), '') is not null then dbo.getcidade(a.cidade, left(a.uf, 2)) end,
           dbo.hora_prazo(a.hora_coleta_realizada, 'Hora Coleta'), a.modal, m.id_modal, a.conteudo, ct.id_conteudo,
           a.qt_dias_limite, dbo.hora_prazo(a.hora_limite, 'Hora Limite'), a.id_servico,
           exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(a.cnpj_cpf)),
           exists (select 1 from dbo.siglaaerea s where s.sigla = upper(btrim(a.sigla_competencia_origem))),
           a.id_servico is null or exists (select 1 from dbo.servico s where s.id_servico = a.id_servico)
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a
      left join dbo.operacao_modal m on upper(m.ds_modal) = upper(btrim(a.modal))
      left join dbo.conteudo ct on upper(ct.ds_conteudo) = upper(btrim(a.conteudo))$q$, planilha);
  if not exists (select 1 from prazo_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha,
                case when not i.cliente_existe then format('cliente "%s" não cadastrado.', i.cod_cnpj_cpf)
                     when not i.sigla_existe then format('sigla aérea "%s" não cadastrada.', i.sig_competencia_orig)
                     when i.cidade <> '' and i.id_cidade_dest is null
                       then format('cidade "%s"/"%s" não cadastrada.', i.cidade, i.uf)
                     when i.id_modal is null then format('modal "%s" não cadastrado.', i.modal)
                     when i.id_conteudo is null then format('conteúdo "%s" não cadastrado.', i.conteudo)
                     when not i.servico_existe then format('serviço %s não cadastrado.', i.id_servico)
                     else 'informe a quantidade de dias.' end)
    into erro
    from prazo_importacao i
   where not i.cliente_existe or not i.sigla_existe or (i.cidade <> '' and i.id_cidade_dest is null)
      or i.id_modal is null or i.id_conteudo is null or not i.servico_existe or i.qt_dias_limite is null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  update dbo.prazo_entrega_cliente_geral r
     set qt_dias_limite = i.qt_dias_limite, hr_limite = i.hr_limite
    from prazo_importacao i
   where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig = i.sig_competencia_orig
     and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
     and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
     and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada;
  get diagnostics alteradas = row_count;
  insert into dbo.prazo_entrega_cliente_geral (cod_cnpj_cpf, sig_competencia_orig, id_cidade_dest, hr_coleta_realizada,
                                               id_modal, id_conteudo, qt_dias_limite, hr_limite, id_servico)
  select i.cod_cnpj_cpf, i.sig_competencia_orig, i.id_cidade_dest, i.hr_coleta_realizada, i.id_modal, i.id_conteudo,
         i.qt_dias_limite, i.hr_limite, i.id_servico
    from prazo_importacao i
   where not exists (select 1 from dbo.prazo_entrega_cliente_geral r
                      where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig = i.sig_competencia_orig
                        and r.id_cidade_dest is not distinct from i.id_cidade_dest and r.id_modal = i.id_modal
                        and r.id_conteudo = i.id_conteudo and r.id_servico is not distinct from i.id_servico
                        and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada);
  get diagnostics escritas = row_count;
  return escritas + alteradas;
end $$;
