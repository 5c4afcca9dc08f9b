-- The GE customer's pick-up files: the file row, its lines (all in one call), the import that
-- turns each data line into a pick-up order through the order's record function, and the
-- outcome sheet. Layout of the lines: database/pickups/GE.md.

-- A new file row of the logged user's company group; answers its id.
create function dbo.stored_iae_arquivo_ge(tipo varchar(1), id_arquivo integer, usuario_inclusao_arquivo varchar(15),
                                          inout ret_id_arquivo integer)
language plpgsql as $$
begin
  if tipo is distinct from 'I' then
    raise exception 'Operação % não prevista para o arquivo GE.', coalesce(tipo, '');
  end if;
  insert into dbo.arquivo_ge (usuario_inclusao_arquivo, cod_grupoempresa)
  values (dbo.usuario_carimbo(usuario_inclusao_arquivo), (select i.cod_grupoempresa from dbo.exige_identidade() i))
  returning arquivo_ge.id_arquivo into ret_id_arquivo;
end $$;

-- The data lines of a file, in the order given; answers how many were stored.
create function dbo.stored_iae_arquivo_ge_linha(tipo varchar(1), id_arquivo integer, linhas text[])
returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  if tipo is distinct from 'I' then
    raise exception 'Operação % não prevista para as linhas do arquivo GE.', coalesce(tipo, '');
  end if;
  if not exists (select 1 from dbo.arquivo_ge a where a.id_arquivo = stored_iae_arquivo_ge_linha.id_arquivo) then
    raise exception 'Arquivo GE % não cadastrado.', stored_iae_arquivo_ge_linha.id_arquivo;
  end if;
  insert into dbo.arquivo_ge_linha (id_arquivo, linha)
  select stored_iae_arquivo_ge_linha.id_arquivo, l.linha
    from unnest(linhas) with ordinality l(linha, ordem) order by l.ordem;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- A decimal of the GE layout ("1.234,56", "1234,56" or "1234.56"); null when it is not one.
create function dbo.decimal_ge(texto text) returns numeric
language sql immutable as $$
  select case
           when btrim(coalesce($1, '')) ~ '^[0-9]{1,3}(\.[0-9]{3})*,[0-9]{1,4}$'
             or btrim(coalesce($1, '')) ~ '^[0-9]+(,[0-9]{1,4})?$'
             then replace(replace(btrim($1), '.', ''), ',', '.')::numeric
           when btrim(coalesce($1, '')) ~ '^[0-9]+\.[0-9]{1,4}$' then btrim($1)::numeric
         end
$$;

-- The moment of the pick-up of a line ("dd/mm/yyyy" and "hh:mm"); null when it is not one.
create function dbo.momento_ge(data text, hora text) returns timestamp
language plpgsql immutable as $$
declare
  dia date;
begin
  if btrim(coalesce(data, '')) !~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}$'
     or btrim(coalesce(hora, '')) !~ '^([01][0-9]|2[0-3]):[0-5][0-9]$' then
    return null;
  end if;
  dia := to_date(btrim(data), 'DD/MM/YYYY');
  if to_char(dia, 'DD/MM/YYYY') <> btrim(data) then
    return null;
  end if;
  return dia + btrim(hora)::time;
exception when others then
  return null;
end $$;

-- Why a data line cannot become a pick-up order, before the order's own checks; null when it can.
-- `campos` are the line's fields split at ";".
create function dbo.recusa_linha_ge(campos text[]) returns varchar
language plpgsql stable as $$
declare
  n integer := coalesce(array_length(campos, 1), 0);
begin
  if n not in (13, 14) or (n = 14 and btrim(campos[14]) <> '') then
    return format('Esperados 13 campos separados por ";", há %s.', n);
  end if;
  if btrim(campos[1]) !~ '^[0-9]{11}$|^[0-9]{14}$' then
    return format('CNPJ/CPF do remetente "%s" inválido.', btrim(campos[1]));
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(campos[1])) then
    return format('Remetente %s não cadastrado.', btrim(campos[1]));
  end if;
  if dbo.momento_ge(campos[2], campos[3]) is null then
    return format('Data/hora para coleta "%s %s" inválida.', btrim(campos[2]), btrim(campos[3]));
  end if;
  if btrim(campos[4]) !~ '^([0-9]{11}|[0-9]{14})?$' then
    return format('CNPJ/CPF do destinatário "%s" inválido.', btrim(campos[4]));
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = upper(btrim(campos[6]))) then
    return format('Sigla de destino "%s" não cadastrada.', btrim(campos[6]));
  end if;
  if btrim(campos[7]) !~ '^[0-9]{1,6}$' or btrim(campos[7])::integer = 0 then
    return format('Volumes "%s" inválido.', btrim(campos[7]));
  end if;
  if coalesce(dbo.decimal_ge(campos[8]), 0) <= 0 then
    return format('Peso "%s" inválido.', btrim(campos[8]));
  end if;
  if dbo.decimal_ge(campos[9]) is null then
    return format('Valor "%s" inválido.', btrim(campos[9]));
  end if;
  return null;
end $$;

-- Turns the stored lines of a file into pick-up orders of the file's company group, one per data
-- line, each through dbo.stored_iae_coleta (with its destination row, the save complete). A line
-- refused, by the layout or by the order's checks, creates nothing and keeps its reason for the
-- outcome sheet; the other lines are imported. A file already imported is not imported again.
create function dbo.stored_importa_arquivo_ge(id_arquivo integer, usuario varchar(15))
returns void
language plpgsql as $$
declare
  arquivo dbo.arquivo_ge;
  sigla_grupo varchar(3);
  l record;
  campos text[];
  remetente dbo.cliente;
  motivo varchar;
  numero integer := 0;
  grupo_coleta integer;
  numero_coleta integer;
  destino varchar(3);
  volumes integer;
  peso numeric(19,4);
  valor numeric(19,4);
begin
  select * into arquivo from dbo.arquivo_ge a where a.id_arquivo = stored_importa_arquivo_ge.id_arquivo for update;
  if not found then
    raise exception 'Arquivo GE % não cadastrado.', stored_importa_arquivo_ge.id_arquivo;
  end if;
  if arquivo.dt_processamento is not null then
    raise exception 'Arquivo GE % já foi importado em %.', arquivo.id_arquivo,
      to_char(arquivo.dt_processamento, 'DD/MM/YYYY HH24:MI');
  end if;
  select g.sigla into sigla_grupo from dbo.grupoempresa g where g.codigo = arquivo.cod_grupoempresa;
  for l in select a.linha from dbo.arquivo_ge_linha a where a.id_arquivo = arquivo.id_arquivo order by a.id_linha loop
    numero := numero + 1;
    campos := string_to_array(l.linha, ';');
    motivo := dbo.recusa_linha_ge(campos);
    grupo_coleta := null;
    numero_coleta := null;
    if motivo is null then
      select * into remetente from dbo.cliente c where c.codigo_cnpj_cpf = btrim(campos[1]);
      destino := upper(btrim(campos[6]));
      volumes := btrim(campos[7])::integer;
      peso := dbo.decimal_ge(campos[8]);
      valor := dbo.decimal_ge(campos[9]);
      begin
        select r.retornacodigogrupo, r.retornanumero into grupo_coleta, numero_coleta
          from dbo.stored_iae_coleta(
            tipo => 'I', cod_grupoempresa => arquivo.cod_grupoempresa, numero_coleta => null,
            sigla_grupoempresa => sigla_grupo, cod_cnpj_cpf_remetente => remetente.codigo_cnpj_cpf, pagador => 'C',
            tipo_tabela => null, avista => 'N', data_hora_emissao => localtimestamp(0),
            data_hora_para_coleta => dbo.momento_ge(campos[2], campos[3]), data_hora_realizada => null,
            conteudo => left(nullif(upper(btrim(campos[10])), ''), 20), embalagem => left(nullif(upper(btrim(campos[11])), ''), 20),
            contato => left(nullif(btrim(campos[12]), ''), 30), dest_informado => 'S',
            cod_cnpj_cpf_destinatario => nullif(btrim(campos[4]), ''),
            nome_destinatario => left(nullif(upper(btrim(campos[5])), ''), 40), volume_total => volumes,
            peso_total => peso, status => 'L', observacao => left(nullif(btrim(campos[13]), ''), 250),
            usuario => left(stored_importa_arquivo_ge.usuario, 10), sig_dest_aerea => destino, valor => valor,
            cod_cnpj_cpf_terceiro => null, emergencia => 'N', observacao_nd => null, envio => 'N',
            retornacodigogrupo => null, retornanumero => null, id_pab => null, id_pab_dest => null,
            endereco_log => remetente.endereco_log, endereco => remetente.endereco, endereco_nr => remetente.endereco_nr,
            endereco_compl => remetente.endereco_compl, bairro => remetente.bairro,
            estado => (select c.sig_estado from dbo.cidade c where c.codigo = remetente.cod_cidade),
            cidade => (select c.descricao from dbo.cidade c where c.codigo = remetente.cod_cidade),
            cep => remetente.cep, autorizado_por => null, autorizado_em => null, autorizado_obs => null,
            peso_cubado => null, local_coleta => null, local_coleta_endereco_log => null, local_coleta_endereco => null,
            local_coleta_endereco_nr => null, local_coleta_endereco_compl => null, local_coleta_bairro => null,
            local_coleta_cod_cidade => null, local_coleta_cep => null, local_coleta_fone => null,
            solicitante => left(nullif(btrim(campos[12]), ''), 30), dest_cep => null, data_limite_entrega => null,
            id_voo_programado => null, local_coleta_cod_cnpj_cpf => null, tp_prod_perigoso => false, id_modal => null,
            nome_responsavel => null, ret_msg => null, raiserror => true, sig_competencia_coleta => null,
            local_entrega => null, local_entrega_endereco_log => null, local_entrega_endereco => null,
            local_entrega_endereco_nr => null, local_entrega_endereco_compl => null, local_entrega_bairro => null,
            local_entrega_cod_cidade => null, local_entrega_cep => null, local_entrega_fone => null,
            local_entrega_cod_cnpj_cpf => null, km_rodado => null, conclui => true,
            linhas_destino => jsonb_build_array(jsonb_build_object(
              'sig_dest_aerea', destino, 'volume_dest', volumes, 'peso_dest', peso,
              'nome_destinatario', left(nullif(upper(btrim(campos[5])), ''), 40), 'valor', valor))) r;
      exception when others then
        grupo_coleta := null;
        numero_coleta := null;
        motivo := left(regexp_replace(sqlerrm, '^\[Coleta\] ', ''), 255);
      end;
    end if;
    insert into dbo.arquivo_ge_resultado (id_arquivo, numero_linha, cod_grupoempresa, numero_coleta, mensagem, linha)
    values (arquivo.id_arquivo, numero, grupo_coleta, numero_coleta, coalesce(motivo, 'Coleta gerada.'), l.linha);
  end loop;
  update dbo.arquivo_ge a set dt_processamento = localtimestamp where a.id_arquivo = arquivo.id_arquivo;
end $$;

-- The outcome sheet of an imported file: each data line with the pick-up made of it or the reason
-- it was refused.
create function dbo.stored_importa_arquivo_ge_relatorio(id_arquivo integer)
returns table ("Linha" integer, "Grupo" integer, "Coleta" integer, "Remetente" varchar, "Destino" varchar,
               "Dt. Para Coleta" timestamp, "Volumes" integer, "Peso" numeric, "Mensagem" varchar,
               "Conteúdo da Linha" varchar)
language plpgsql stable as $$
begin
  return query
  select r.numero_linha, r.cod_grupoempresa, r.numero_coleta, c.cod_cnpj_cpf_remetente, c.sig_dest_aerea,
         c.data_hora_para_coleta, c.volume_total, c.peso_total, r.mensagem, r.linha
    from dbo.arquivo_ge_resultado r
    left join dbo.coleta c on c.cod_grupoempresa = r.cod_grupoempresa and c.numero_coleta = r.numero_coleta
   where r.id_arquivo = stored_importa_arquivo_ge_relatorio.id_arquivo
   order by r.numero_linha;
end $$;

-- The whole upload of one file in one statement, so a failure leaves neither its file row nor its
-- lines: the file row, its data lines and the import; answers the file id.
create function dbo.importa_arquivo_ge(usuario varchar(15), linhas text[])
returns integer
language plpgsql as $$
declare
  id integer;
begin
  select a.ret_id_arquivo into id from dbo.stored_iae_arquivo_ge('I', null, usuario, null) a;
  perform dbo.stored_iae_arquivo_ge_linha('I', id, coalesce(linhas, '{}'));
  perform dbo.stored_importa_arquivo_ge(id, usuario);
  return id;
end $$;
