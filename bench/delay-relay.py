#!/usr/bin/env python3
"""Relays TCP connections from LISTEN:PORT to TARGET:PORT, holding every chunk
back for DELAY milliseconds in each direction, in order: a link with that much
latency each way, for machines whose kernel has no netem.

Usage: delay-relay.py LISTEN TARGET PORT DELAY_MS
"""
import asyncio
import sys


async def carry(reader, writer, delay):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                writer.close()
                return
            writer.write(data)
            await writer.drain()

    delivery = asyncio.create_task(deliver())
    while True:
        try:
            data = await reader.read(65536)
        except ConnectionError:
            data = b""
        await queue.put((loop.time() + delay, data))
        if not data:
            break
    await delivery


async def main(listen, target, port, delay):
    async def connected(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection(target, port)
        await asyncio.gather(carry(client_reader, server_writer, delay),
                             carry(server_reader, client_writer, delay),
                             return_exceptions=True)

    server = await asyncio.start_server(connected, listen, port)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]) / 1000))
