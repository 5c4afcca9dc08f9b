-- Version check, friendly error texts and the user's show-values flag.

-- Answers in ret_msg the text to show when an executable built at `data` is older than the
-- newest version registered in VERSAO_SISTEMA; otherwise ret_msg comes back empty.
create function dbo.stored_verifica_versao_sistema(data timestamp, inout ret_msg varchar(255))
language plpgsql stable as $$
declare
  atual dbo.versao_sistema%rowtype;
begin
  ret_msg := '';
  select * into atual from dbo.versao_sistema order by dt_versao desc, id desc limit 1;
  if found and (data is null or data < atual.dt_versao) then
    ret_msg := coalesce(nullif(atual.ds_mensagem, ''),
                        'Existe uma nova versão do sistema. O aplicativo será atualizado.');
  end if;
end;
$$;

-- The text shown to the user for a raw error message: the first configured text whose
-- fragment occurs in the message, or the message itself.
create function dbo.getconfigmensagem(msg text)
returns table (mensagem text)
language plpgsql stable as $$
begin
  return query
    select coalesce(
             (select c.ds_mensagem::text
                from dbo.configmensagem c
               where strpos(upper(coalesce(getconfigmensagem.msg, '')), upper(c.ds_erro)) > 0
               order by c.id
               limit 1),
             getconfigmensagem.msg);
end;
$$;

-- Whether values are shown to the user on calculation and print screens ("S" or "N").
create function dbo.stored_exibevalores(usuario varchar)
returns table (exibevalores varchar)
language plpgsql stable as $$
begin
  return query
    select m.exibe_valores
      from dbo.modulousua m
     where upper(m.usuario) = upper(stored_exibevalores.usuario)
     order by m.cod_grupoempresa
     limit 1;
end;
$$;
